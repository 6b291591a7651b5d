/* The floor of the program's output cost: writes a file to standard output with one write per
 * line, which is what a program that flushes every line it ends cannot do with less. With
 * --filtered it first puts itself under a seccomp filter that allows every call, as the program
 * puts itself under its own: the kernel then takes every call through its slower entry, whatever
 * the filter allows.
 *   floor [--filtered] EXPECTEDFILE */
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

/* Puts the process under a filter that allows every call; returns 0, or -1 where it cannot. */
static int filtereverything(void)
{
    struct sock_filter allow = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    struct sock_fprog program = {1, &allow};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return -1;
    return (int)syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0U, &program);
}

int main(int argc, char** argv)
{
    const int filtered = argc == 3 && strcmp(argv[1], "--filtered") == 0;
    if (argc != 2 + filtered) {
        fputs("usage: floor [--filtered] FILE\n", stderr);
        return 2;
    }
    int fd = open(argv[1 + filtered], O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return 1;
    char* text = malloc((size_t)st.st_size + 1);
    size_t size = 0;
    for (ssize_t got; text != NULL && (got = read(fd, text + size, (size_t)st.st_size - size)) > 0;)
        size += (size_t)got;
    if (filtered && filtereverything() != 0) {
        fputs("floor: the kernel refuses a seccomp filter\n", stderr);
        return 1;
    }
    for (size_t start = 0; start < size;) {
        const char* end = memchr(text + start, '\n', size - start);
        size_t length = end != NULL ? (size_t)(end - (text + start)) + 1 : size - start;
        if (write(1, text + start, length) != (ssize_t)length)
            return 1;
        start += length;
    }
    return 0;
}
