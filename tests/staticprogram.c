/* A program that needs no library at run time and exits 0: the probe tries to execute it, to see
 * what a confined program can run that opens no file of its own. */
int main(void)
{
    return 0;
}
