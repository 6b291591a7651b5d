/* Loaded into the program with LD_PRELOAD, so that its runs with and without its seccomp filter
 * pay alike for the loading: with TIMETABLE_BENCH_NOFILTER set, the program's call that installs
 * the filter answers ENOSYS, as on a kernel without seccomp filters; every other call goes on.
 * With TIMETABLE_BENCH_FILTERTIME set instead, the call that installs the filter is timed, and its
 * nanoseconds are written to standard error as one line, "seccomp NANOSECONDS": the filter's own
 * price, without the noise of a whole start-up around it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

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

/* The nanoseconds from the first time to the second. */
static long long between(const struct timespec* first, const struct timespec* second)
{
    return (second->tv_sec - first->tv_sec) * 1000000000LL + (second->tv_nsec - first->tv_nsec);
}

long syscall(long number, ...)
{
    static long (*next)(long, ...);
    static int refuse = -1;
    static int timed = -1;
    if (next == NULL)
        *(void**)&next = dlsym(RTLD_NEXT, "syscall");
    if (refuse < 0)
        refuse = getenv("TIMETABLE_BENCH_NOFILTER") != NULL;
    if (timed < 0)
        timed = getenv("TIMETABLE_BENCH_FILTERTIME") != NULL;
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
    if (number != SYS_seccomp || !timed)
        return next(number, arguments[0], arguments[1], arguments[2], arguments[3], arguments[4],
                    arguments[5]);
    /* The clock is read through the vDSO, which makes no call that the new filter could refuse;
     * where a reading fails, nothing is written. */
    struct timespec before, after;
    const int started = clock_gettime(CLOCK_MONOTONIC, &before);
    const long answer = next(number, arguments[0], arguments[1], arguments[2], arguments[3],
                             arguments[4], arguments[5]);
    const int saved = errno;
    if (started == 0 && clock_gettime(CLOCK_MONOTONIC, &after) == 0) {
        char line[48];
        const int length = snprintf(line, sizeof line, "seccomp %lld\n", between(&before, &after));
        /* A line that cannot be written is missing from the figures, which count the lines. */
        if (length > 0 && (size_t)length < sizeof line) {
            const ssize_t written = write(STDERR_FILENO, line, (size_t)length);
            (void)written;
        }
    }
    errno = saved;
    return answer;
}
