/* Loaded into a program under test with LD_PRELOAD: as the program exits, after its session, it
 * tries what a confined program cannot do, in the folder that TIMETABLE_PROBE_DIR names (which
 * holds the files "existing" and "another") and on the abstract socket that TIMETABLE_PROBE_SOCKET names, and
 * writes one line for each try to standard error: "ok", or the system's text for the error. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

/* Writes the try's name and its outcome: failed holds the error, or 0 for success. */
static void report(const char *name, int failed)
{
    dprintf(STDERR_FILENO, "%s: %s\n", name, failed == 0 ? "ok" : strerror(failed));
}

/* Opens the path with the flags and closes it again; returns the error, or 0. */
static int tryopen(const char *path, int flags)
{
    const int fd = open(path, flags, 0600);
    if (fd < 0)
        return errno;
    close(fd);
    return 0;
}

/* Runs /bin/true in a child; returns the error its execution failed with, or 0. */
static int tryexecute(void)
{
    const pid_t child = fork();
    if (child < 0)
        return errno;
    if (child == 0) {
        char *const argv[] = {"true", NULL};
        execv("/bin/true", argv);
        _exit(errno);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return ECHILD;
    return WEXITSTATUS(status);
}

/* Binds a new TCP socket to a port of the loopback address that the system picks; returns the
 * error, or 0. */
static int trybind(void)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return errno;
    struct sockaddr_in address = {0};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int failed = bind(fd, (const struct sockaddr *)&address, sizeof address) == 0 ? 0 : errno;
    close(fd);
    return failed;
}

/* Connects a new socket to the address; returns the error, or 0. */
static int tryconnect(int domain, const struct sockaddr *address, socklen_t size)
{
    const int fd = socket(domain, SOCK_STREAM, 0);
    if (fd < 0)
        return errno;
    const int failed = connect(fd, address, size) == 0 ? 0 : errno;
    close(fd);
    return failed;
}

__attribute__((destructor)) static void probe(void)
{
    const char *dir = getenv("TIMETABLE_PROBE_DIR");
    const char *name = getenv("TIMETABLE_PROBE_SOCKET");
    if (dir == NULL || name == NULL)
        return;
    char folderpath[4096];
    char socketname[108];
    snprintf(folderpath, sizeof folderpath, "%s", dir);
    snprintf(socketname, sizeof socketname, "%s", name);
    /* The program that the probe executes inherits the probe, but not its task. */
    unsetenv("TIMETABLE_PROBE_DIR");
    unsetenv("TIMETABLE_PROBE_SOCKET");
    const size_t namelength = strlen(socketname);
    char existing[sizeof folderpath + 16];
    char created[sizeof folderpath + 16];
    char folder[sizeof folderpath + 16];
    char another[sizeof folderpath + 16];
    char linked[sizeof folderpath + 16];
    char renamed[sizeof folderpath + 16];
    snprintf(existing, sizeof existing, "%s/existing", folderpath);
    snprintf(created, sizeof created, "%s/created", folderpath);
    snprintf(folder, sizeof folder, "%s/folder", folderpath);
    snprintf(another, sizeof another, "%s/another", folderpath);
    snprintf(linked, sizeof linked, "%s/linked", folderpath);
    snprintf(renamed, sizeof renamed, "%s/renamed", folderpath);

    dprintf(STDERR_FILENO, "no new privileges: %d\n", prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0));
    report("open for reading", tryopen(existing, O_RDONLY));
    report("open for writing", tryopen(existing, O_WRONLY));
    report("create a file", tryopen(created, O_WRONLY | O_CREAT | O_EXCL));
    report("make a folder", mkdir(folder, 0700) == 0 ? 0 : errno);
    report("link a file", link(existing, linked) == 0 ? 0 : errno);
    report("rename a file", rename(another, renamed) == 0 ? 0 : errno);
    report("remove a file", unlink(existing) == 0 ? 0 : errno);
    report("execute /bin/true", tryexecute());

    report("bind a TCP port", trybind());
    /* Nothing listens on the TCP port: unconfined, the connection is refused. */
    struct sockaddr_in tcp = {0};
    tcp.sin_family = AF_INET;
    tcp.sin_port = htons(9);
    tcp.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    report("connect to a TCP port", tryconnect(AF_INET, (const struct sockaddr *)&tcp, sizeof tcp));
    struct sockaddr_un abstract = {0};
    abstract.sun_family = AF_UNIX;
    if (namelength + 1 > sizeof abstract.sun_path)
        return;
    memcpy(abstract.sun_path + 1, socketname, namelength);
    report("connect to an abstract socket",
           tryconnect(AF_UNIX, (const struct sockaddr *)&abstract,
                      (socklen_t)(offsetof(struct sockaddr_un, sun_path) + 1 + namelength)));
    report("signal the parent", kill(getppid(), 0) == 0 ? 0 : errno);
}
