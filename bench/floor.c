/* The floor of the program's output cost: writes a file to standard output with one write per
 * line, which is what a program that flushes every line it ends cannot do with less.
 *   floor EXPECTEDFILE */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fputs("usage: floor FILE\n", stderr);
        return 2;
    }
    int fd = open(argv[1], O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return 1;
    char* text = malloc((size_t)st.st_size + 1);
    size_t size = 0;
    for (ssize_t got; text != NULL && (got = read(fd, text + size, (size_t)st.st_size - size)) > 0;)
        size += (size_t)got;
    for (size_t start = 0; start < size;) {
        const char* end = memchr(text + start, '\n', size - start);
        size_t length = end != NULL ? (size_t)(end - (text + start)) + 1 : size - start;
        if (write(1, text + start, length) != (ssize_t)length)
            return 1;
        start += length;
    }
    return 0;
}
