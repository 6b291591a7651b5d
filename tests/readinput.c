/* A program that does not confine itself: it reads its standard input to the end and exits 0, so
 * that the probe, loaded into it, shows what an unconfined program of the build's own ABI can do. */
#include <unistd.h>

int main(void)
{
    char block[4096];
    ssize_t got = 0;
    do
        got = read(STDIN_FILENO, block, sizeof block);
    while (got > 0);
    return 0;
}
