/* Loaded into the program with LD_PRELOAD, so that its runs with and without its seccomp filter
 * pay alike for the loading: with TIMETABLE_BENCH_NOFILTER set, the program's call that installs
 * the filter answers ENOSYS, as on a kernel without seccomp filters; every other call goes on. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdlib.h>
#include <sys/syscall.h>

/* The number of arguments that each call the program makes through syscall() takes; any other
 * is forwarded with six. */
static int argumentsof(long number)
{
    static const struct {
        long number;
        int count;
    } calls[] = {
#ifdef SYS_seccomp
        {SYS_seccomp, 3},
#endif
#ifdef SYS_close_range
        {SYS_close_range, 3},
#endif
#ifdef SYS_landlock_create_ruleset
        {SYS_landlock_create_ruleset, 3},
        {SYS_landlock_add_rule, 4},
        {SYS_landlock_restrict_self, 2},
#endif
    };
    for (size_t each = 0; each < sizeof calls / sizeof calls[0]; ++each)
        if (calls[each].number == number)
            return calls[each].count;
    return 6;
}

long syscall(long number, ...)
{
    static long (*next)(long, ...);
    static int refuse = -1;
    if (next == NULL)
        *(void **)&next = dlsym(RTLD_NEXT, "syscall");
    if (refuse < 0)
        refuse = getenv("TIMETABLE_BENCH_NOFILTER") != NULL;
    if (number == SYS_seccomp && refuse) {
        errno = ENOSYS;
        return -1;
    }
    /* Only the arguments that the call takes are read; the rest are passed as 0. */
    long arguments[6] = {0, 0, 0, 0, 0, 0};
    const int count = argumentsof(number);
    va_list rest;
    va_start(rest, number);
    for (int i = 0; i < count; ++i)
        arguments[i] = va_arg(rest, long);
    va_end(rest);
    return next(number, arguments[0], arguments[1], arguments[2], arguments[3], arguments[4],
                arguments[5]);
}
