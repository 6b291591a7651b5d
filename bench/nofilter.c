/* Loaded into the program with LD_PRELOAD, so that its runs with and without its seccomp filter
 * pay alike for the loading: with TIMETABLE_BENCH_NOFILTER set, the program's call that installs
 * the filter answers ENOSYS, as on a kernel without seccomp filters; every other call goes on. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <stdlib.h>
#include <sys/syscall.h>

long syscall(long number, ...)
{
    static long (*next)(long, ...);
    static int refuse = -1;
    if (next == NULL)
        *(void **)&next = dlsym(RTLD_NEXT, "syscall");
    if (refuse < 0)
        refuse = getenv("TIMETABLE_BENCH_NOFILTER") != NULL;
    va_list rest;
    va_start(rest, number);
    long arguments[6];
    for (int i = 0; i < 6; ++i)
        arguments[i] = va_arg(rest, long);
    va_end(rest);
    if (number == SYS_seccomp && refuse) {
        errno = ENOSYS;
        return -1;
    }
    return next(number, arguments[0], arguments[1], arguments[2], arguments[3], arguments[4],
                arguments[5]);
}
