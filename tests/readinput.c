/* A program that does not confine itself: it reads its standard input to the end and exits 0, so
 * that the probe, loaded into it, shows what an unconfined program of the build's own ABI can do. */
#include <unistd.h>

int main(void)
{
    char block[4096];
    while (read(STDIN_FILENO, block, sizeof block) > 0)
        continue;
    return 0;
}
