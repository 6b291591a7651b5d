/* The first process of a virtual machine that boots an architecture's own kernel, so that the
 * program's confinement is seen where an emulator of user space cannot show it. It mounts what
 * the tests use, brings up the loopback interface, tells the kernel and its Landlock version, runs
 * a session of the program and reads the program's state once it waits for input, then runs each
 * command of /machine/commands in turn, and powers the machine off. Every line it writes starts
 * with "machine: " and goes to the console, which the host reads; so does what the commands
 * write.
 *
 * The session's input is /machine/session.in and what it must write /machine/session.out, made by
 * the native build; /machine/program names the program. It is built statically, so that it needs
 * nothing from the machine. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <net/if.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/reboot.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { filesize = 1 << 20, linesize = 4096, wordsmax = 32 };

/* Writes a line of its own on the console. */
__attribute__((format(printf, 1, 2))) static void say(const char *format, ...)
{
    char line[linesize];
    va_list arguments;
    va_start(arguments, format);
    const int length = vsnprintf(line, sizeof line - 1, format, arguments);
    va_end(arguments);
    if (length <= 0)
        return;
    const size_t size = (size_t)length < sizeof line - 1 ? (size_t)length : sizeof line - 2;
    char out[linesize + 16];
    const int total = snprintf(out, sizeof out, "machine: %.*s\n", (int)size, line);
    (void)!write(STDOUT_FILENO, out, (size_t)total);
}

/* Reads the whole file into buffer, up to its size; returns the bytes read, or -1. */
static ssize_t readfile(const char *path, char *buffer, size_t size)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t got = 0;
    for (ssize_t step; got < size && (step = read(fd, buffer + got, size - got)) != 0;) {
        if (step < 0 && errno == EINTR)
            continue;
        if (step < 0) {
            close(fd);
            return -1;
        }
        got += (size_t)step;
    }
    close(fd);
    return (ssize_t)got;
}

/* Mounts what the tests use: the process table, the devices and the terminals; /tmp stays on the
 * initramfs, which is writable and may hold the tests themselves. Makes the console the standard
 * descriptors, which the kernel could not open before /dev was there. */
static void mountall(void)
{
    mkdir("/proc", 0555);
    mkdir("/dev", 0755);
    mkdir("/tmp", 01777);
    mount("proc", "/proc", "proc", 0, NULL);
    mount("devtmpfs", "/dev", "devtmpfs", 0, NULL);
    mkdir("/dev/pts", 0755);
    mount("devpts", "/dev/pts", "devpts", 0, "ptmxmode=0666,mode=0620");
    const int console = open("/dev/console", O_RDWR);
    if (console >= 0) {
        for (int fd = 0; fd < 3; ++fd)
            dup2(console, fd);
        if (console > 2)
            close(console);
    }
}

/* Brings the loopback interface up, for the tests' TCP and UDP peers. */
static void loopbackup(void)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    struct ifreq request;
    memset(&request, 0, sizeof request);
    strcpy(request.ifr_name, "lo");
    if (ioctl(fd, SIOCGIFFLAGS, &request) == 0) {
        request.ifr_flags |= IFF_UP | IFF_RUNNING;
        if (ioctl(fd, SIOCSIFFLAGS, &request) != 0)
            say("the loopback interface stays down: %s", strerror(errno));
    }
    close(fd);
}

/* Tells the kernel's release and machine, and its Landlock version (0 for none). */
static void tellkernel(void)
{
    struct utsname names;
    if (uname(&names) == 0)
        say("kernel %s %s", names.release, names.machine);
#ifdef SYS_landlock_create_ruleset
    const long version = syscall(SYS_landlock_create_ruleset, NULL, 0UL, 1U);
    say("landlock version %ld", version > 0 ? version : 0L);
#else
    say("landlock version 0");
#endif
}

/* Writes the lines of the process's status that tell its confinement. */
static void tellstatus(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    static char status[filesize];
    const ssize_t size = readfile(path, status, sizeof status - 1);
    if (size < 0) {
        say("cannot read %s: %s", path, strerror(errno));
        return;
    }
    status[size] = '\0';
    for (char *line = strtok(status, "\n"); line != NULL; line = strtok(NULL, "\n")) {
        if (strncmp(line, "NoNewPrivs:", 11) == 0 || strncmp(line, "Seccomp:", 8) == 0 ||
            strncmp(line, "Seccomp_filters:", 16) == 0)
            say("session %s", line);
    }
}

/* Runs the program's session on the input of /machine/session.in: once its first prompt has
 * come, which it writes only as its first read waits, and so once confined, tells its status;
 * then gives it the input, and says whether it wrote what the native build wrote. */
static void trysession(void)
{
    static char program[linesize];
    static char input[filesize];
    static char expected[filesize];
    static char output[filesize];
    const ssize_t named = readfile("/machine/program", program, sizeof program - 1);
    const ssize_t given = readfile("/machine/session.in", input, sizeof input);
    const ssize_t wanted = readfile("/machine/session.out", expected, sizeof expected);
    if (named <= 0 || given < 0 || wanted < 0) {
        say("session: the machine's files are missing");
        return;
    }
    program[named] = '\0';
    program[strcspn(program, "\n")] = '\0';
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        say("session: no pipe: %s", strerror(errno));
        return;
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        char *const argv[] = {program, NULL};
        char *const envp[] = {"TZ=UTC", NULL};
        execve(program, argv, envp);
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    size_t got = 0;
    while (got < sizeof output - 1) {
        const ssize_t step = read(out[0], output + got, sizeof output - 1 - got);
        if (step <= 0)
            break;
        got += (size_t)step;
        output[got] = '\0';
        if (strstr(output, "Enter your Roll number") != NULL)
            break;
    }
    tellstatus(child);
    for (size_t sent = 0; sent < (size_t)given;) {
        const ssize_t step = write(in[1], input + sent, (size_t)given - sent);
        if (step <= 0)
            break;
        sent += (size_t)step;
    }
    close(in[1]);
    for (ssize_t step; got < sizeof output && (step = read(out[0], output + got, sizeof output - got)) > 0;)
        got += (size_t)step;
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    const int same = got == (size_t)wanted && memcmp(output, expected, got) == 0;
    say("session exit %d, %zu bytes, %s", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
        got, same ? "as the native build" : "NOT as the native build");
}

/* Runs one command line, its words split at blanks, and says how it ended and how long it took. */
static void runcommand(char *line)
{
    char *argv[wordsmax + 1];
    int count = 0;
    for (char *word = strtok(line, " "); word != NULL && count < wordsmax; word = strtok(NULL, " "))
        argv[count++] = word;
    argv[count] = NULL;
    if (count == 0)
        return;
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    say("run %s", argv[0]);
    const pid_t child = fork();
    if (child == 0) {
        char *const envp[] = {"PATH=/bin", "HOME=/tmp", "TMPDIR=/tmp", NULL};
        execve(argv[0], argv, envp);
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
        ;
    struct timespec end;
    clock_gettime(CLOCK_MONOTONIC, &end);
    say("exit %d %s in %ld s", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
        argv[0], (long)(end.tv_sec - start.tv_sec));
}

int main(void)
{
    mountall();
    loopbackup();
    tellkernel();
    trysession();
    static char commands[filesize];
    const ssize_t size = readfile("/machine/commands", commands, sizeof commands - 1);
    if (size < 0) {
        say("no /machine/commands");
    } else {
        commands[size] = '\0';
        char *next = commands;
        for (char *line = commands; line != NULL && *line != '\0'; line = next) {
            next = strchr(line, '\n');
            if (next != NULL)
                *next++ = '\0';
            runcommand(line);
        }
    }
    say("done");
    sync();
    reboot(RB_POWER_OFF);
    return 0;
}
