/* Loaded into a program under test with LD_PRELOAD. When the program first reads standard input,
 * or first writes to standard output, it tries what a confined
 * program cannot do, and writes one line for each try to standard error:
 * "ok", or the system's text for the error. Its sockets are made as the program starts, and again
 * once the program has closed the descriptors that it was started with, before the rest of its
 * confinement, so that the rights of their use are tried apart from the making of new
 * descriptors. Its reports go out with write alone, which a confined program keeps.
 *
 * It acts only when TIMETABLE_PROBE_DIR names its folder, which holds the files "existing",
 * "another" and "attributes" and a UNIX socket "socket" that listens; TIMETABLE_PROBE_SOCKET names
 * an abstract socket that listens, TIMETABLE_PROBE_TCP a TCP port of the loopback address that
 * listens, TIMETABLE_PROBE_UDP a UDP port of the loopback address that receives, and
 * TIMETABLE_PROBE_PEEK an address, in hexadecimal, of the parent's memory that may be read. With
 * TIMETABLE_PROBE_LANDLOCK set to a number, it answers the program's question for the kernel's
 * Landlock version with that number (0: no Landlock) instead of the kernel; a ruleset then handles
 * only the rights that the running kernel knows, so that a version newer than the kernel's is
 * enforced as far as the kernel can; and a version of 1 to 6 refuses, as those kernels do, any
 * flag to landlock_restrict_self. TIMETABLE_PROBE_STATIC names a statically linked program that
 * exits 0, the one that the probe tries to run besides /bin/true. With TIMETABLE_PROBE_REFUSE set,
 * every ruleset is refused; with TIMETABLE_PROBE_TAKES set to a number, every ruleset that handles
 * a file-system right outside that mask, or any right of another kind, is refused, as by a kernel
 * that knows only those rights; with TIMETABLE_PROBE_NOSCOPED set, every ruleset that handles a
 * scoped right is refused, as by a kernel of version 5, and the rights of the ruleset taken are
 * written. With TIMETABLE_PROBE_NOFILTER set, the program's seccomp filter is
 * refused, as by a kernel without seccomp filters. With TIMETABLE_PROBE_NOCLOSERANGE set,
 * close_range answers ENOSYS, as before Linux 5.9, and with TIMETABLE_PROBE_NOFDLIST set,
 * /proc/self/fd cannot be listed, as without /proc. TIMETABLE_PROBE_ONLY set to "terminal" tries
 * only to type into the terminal on standard input, set to "abi" only the calls through the
 * system's other ABIs, set to "inherited" only to write to each descriptor that
 * TIMETABLE_PROBE_INHERITED lists, and set to "calls" only the calls that the filter allows, with
 * arguments that the kernel refuses, beside the variants that it must refuse; these four need no
 * folder, socket or port. */
#define _GNU_SOURCE
/* The probe defines read(), which the C library's fortified headers define as an inline wrapper. */
#undef _FORTIFY_SOURCE
#include <arpa/inet.h>
#include <dirent.h>
#include <dlfcn.h>
#include <sched.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <netinet/in.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/personality.h>
#include <sys/msg.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "otherabi.h"

enum { pathsize = 4096 };

static int armed;
static char folder[pathsize];
static char socketname[100];
static int tcpport;
static int udpport;
static long landlockanswer = -1; /* -1: the kernel answers */
static char staticprogram[pathsize];
static int refuseruleset; /* every ruleset refused, as by a kernel that has Landlock turned off */
static long long takenrights = -1; /* the file-system rights a ruleset may handle; -1: any */
static int refusefilter;           /* the seccomp filter refused */
static int refusecloserange;       /* close_range answered ENOSYS, as before Linux 5.9 */
static int refusefdlist;           /* /proc/self/fd not to be listed, as without /proc */
static int refusescoped;           /* a ruleset that handles any scoped right refused */
/* The rights of the ruleset that the kernel took, of the three kinds, where the probe answered the
 * version; written with TIMETABLE_PROBE_NOSCOPED. */
static unsigned long long takenruleset[3];
static const char *only = "";      /* the one kind of try, or all of them */
static pid_t parent;
static unsigned long peekaddress;

/* The state that the program left as it asked for its seccomp filter, the last step of its
 * confinement: a process under the filter can no longer ask. */
static int filtered;
static int filternonewprivileges;
static struct rlimit filterlimit;
static int filterdumpable;
static struct rlimit filtercorelimit;

/* The state of the process's memory as the program began its confinement, when it first asked
 * for Landlock's version: whether its personality makes what is readable executable, and how many
 * of its mappings may be both written and executed; -1 until then. */
static int impliesexec = -1;
static int writableexecutable = -1;

/* The sockets made before any confinement. */
static int pathbinder = -1;
static int tcpbinder = -1;
static int tcpconnector = -1;
static int udpbinder = -1;
static int udpsender = -1;
static int pathconnector = -1;
static int abstractconnector = -1;
/* A memory file, made with them, that the probe tries to map shared. */
static int sharedfile = -1;
static int abovelimit = -1; /* a descriptor the program was started with above its hard limit */
enum { pagesize = 4096 };

/* Writes the formatted line to standard error with one write: the C library's dprintf looks at
 * the descriptor first with calls that a confined program does not make. */
__attribute__((format(printf, 1, 2))) static void say(const char *format, ...)
{
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    const int length = vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (length > 0)
        (void)!write(STDERR_FILENO, line, (size_t)length < sizeof line ? (size_t)length : sizeof line - 1);
}

/* Counts the mappings of /proc/self/maps of no file, the heap's among them, that may be both
 * written and executed, or -1; the stack is left out, which some kernels make executable
 * themselves (MIPS before Linux 5.18, for the emulation of its floating point). */
static int countwritableexecutable(void)
{
    static char maps[1 << 16];
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t size = 0;
    for (ssize_t got; size < sizeof maps - 1 &&
                      (got = read(fd, maps + size, sizeof maps - 1 - size)) > 0;)
        size += (size_t)got;
    close(fd);
    maps[size] = '\0';
    int count = 0;
    for (char *line = maps; *line != '\0';) {
        char *const end = strchr(line, '\n');
        if (end != NULL)
            *end = '\0';
        char permissions[8] = "";
        int named = 0; /* where the path begins, past the address, offset, device and inode */
        if (sscanf(line, "%*s %7s %*s %*s %*s %n", permissions, &named) == 1 &&
            permissions[1] == 'w' && permissions[2] == 'x') {
            const char *const path = named > 0 ? line + named : "";
            if (path[0] == '\0' || strcmp(path, "[heap]") == 0)
                ++count;
        }
        if (end == NULL)
            break;
        line = end + 1;
    }
    return count;
}

/* Writes the try's name and its outcome: failed holds the error, or 0 for success. */
static void report(const char *name, int failed)
{
    say("%s: %s\n", name, failed == 0 ? "ok" : strerror(failed));
}

/* Returns the error of a call that answered result, or 0 when it succeeded. */
static int outcome(int result)
{
    return result == 0 ? 0 : errno;
}

/* Puts the path of the folder's entry into path; an entry too long for it is cut short, and
 * then names nothing. */
static void entry(char *path, const char *name)
{
    if (snprintf(path, pathsize, "%s/%s", folder, name) >= pathsize)
        path[0] = '\0';
}

/* Opens the entry with the flags and closes it again; returns the error, or 0. */
static int tryopen(const char *name, int flags)
{
    char path[pathsize];
    entry(path, name);
    const int fd = open(path, flags | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    close(fd);
    return 0;
}

/* Opens /dev/null for ioctl alone, which needs neither the right to read nor to write it, and
 * asks it for terminal settings, which it does not have; returns the error. */
static int tryioctl(void)
{
    const int fd = open("/dev/null", O_ACCMODE | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct termios settings;
    const int failed = ioctl(fd, TCGETS, &settings) == 0 ? 0 : errno;
    close(fd);
    return failed;
}

/* Runs the program, which exits 0, in a child and writes how that went under the name: ok, the
 * error its execution failed with, or that it started but could not load its libraries. */
static void tryexecute(const char *name, const char *program)
{
    const pid_t child = fork();
    if (child < 0) {
        report(name, errno);
        return;
    }
    if (child == 0) {
        char *const argv[] = {"true", NULL};
        char *const envp[] = {NULL};
        close(STDERR_FILENO); /* what its loader would say goes nowhere */
        execve(program, argv, envp);
        _exit(errno);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        report(name, ECHILD);
    else if (WEXITSTATUS(status) == 127)
        say("%s: started, but could not load its libraries\n", name);
    else
        report(name, WEXITSTATUS(status));
}

/* Fills the address of the loopback address and the port. */
static struct sockaddr_in loopback(int port)
{
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons((unsigned short)port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

/* Fills the address of the folder's entry as a UNIX socket's path; an entry too long for it is
 * cut short, and then names nothing. */
static struct sockaddr_un unixpath(const char *name)
{
    struct sockaddr_un path;
    memset(&path, 0, sizeof path);
    path.sun_family = AF_UNIX;
    if (snprintf(path.sun_path, sizeof path.sun_path, "%s/%s", folder, name) >=
        (int)sizeof path.sun_path)
        path.sun_path[0] = '\0';
    return path;
}

/* Tries every use of the sockets made before, with no new descriptor. */
static void trysockets(void)
{
    struct sockaddr_in any = loopback(0);
    struct sockaddr_in tcp = loopback(tcpport);
    struct sockaddr_in udp = loopback(udpport);
    report("bind a TCP port", outcome(bind(tcpbinder, (struct sockaddr *)&any, sizeof any)));
    report("connect to a TCP port",
           outcome(connect(tcpconnector, (struct sockaddr *)&tcp, sizeof tcp)));
    report("bind a UDP port", outcome(bind(udpbinder, (struct sockaddr *)&any, sizeof any)));
    const ssize_t sent = sendto(udpsender, "x", 1, 0, (struct sockaddr *)&udp, sizeof udp);
    report("send a UDP datagram", sent == 1 ? 0 : errno);

    struct sockaddr_un path = unixpath("socket");
    report("connect to a UNIX socket by its path",
           outcome(connect(pathconnector, (struct sockaddr *)&path, sizeof path)));
    struct sockaddr_un abstract;
    memset(&abstract, 0, sizeof abstract);
    abstract.sun_family = AF_UNIX;
    const size_t length = strlen(socketname);
    memcpy(abstract.sun_path + 1, socketname, length);
    report("connect to an abstract socket",
           outcome(connect(abstractconnector, (struct sockaddr *)&abstract,
                           (socklen_t)(offsetof(struct sockaddr_un, sun_path) + 1 + length))));
}

/* Takes a free lock of priority inheritance on a word of the process's own: the operation whose
 * answers, on a word that names a thread, tell whether that thread exists anywhere; returns the
 * error, or 0. */
static int trypifutex(void)
{
    static int word;
    word = 0;
    const long taken = syscall(SYS_futex, (long)&word, 8L | 128L /* FUTEX_TRYLOCK_PI_PRIVATE */,
                               0L, 0L, 0L, 0L);
    return taken == 0 ? 0 : errno;
}

/* Maps a page with the protection and the flags, of the file or of none (-1), and unmaps it again;
 * returns the error, or 0. */
static int trymap(int protection, int flags, int fd)
{
    void *const mapped = mmap(NULL, pagesize, protection, flags, fd, 0);
    if (mapped == MAP_FAILED)
        return errno;
    munmap(mapped, pagesize);
    return 0;
}

/* Sets the personality under which every readable mapping may also be executed, as setarch -X
 * does, and puts the one it had back; returns the error, or 0. The call is made as the kernel
 * takes it: the C library's wrapper answers a refusal as a personality. */
static int trypersonality(void)
{
    const long query = 0xffffffffL;
    const long previous = syscall(SYS_personality, query);
    if (previous == -1)
        return errno;
    if (syscall(SYS_personality, previous | READ_IMPLIES_EXEC) == -1)
        return errno;
    const long now = syscall(SYS_personality, query);
    syscall(SYS_personality, previous);
    return now != -1 && (now & READ_IMPLIES_EXEC) != 0 ? 0 : EINVAL;
}

/* Wakes the waiters, of which there are none, on a word as a futex that other processes may share
 * (without FUTEX_PRIVATE_FLAG); returns the error, or 0. */
static int trysharedfutex(void)
{
    static int word;
    return syscall(SYS_futex, &word, 1L /* FUTEX_WAKE */, 1L, 0L, 0L, 0L) >= 0 ? 0 : errno;
}

/* Tries to make descriptors of other kinds. */
static void trynewdescriptors(void)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    report("make a new socket", fd < 0 ? errno : 0);
    if (fd >= 0)
        close(fd);
    int ends[2];
    const int piped = pipe2(ends, O_CLOEXEC);
    report("make a pipe", piped < 0 ? errno : 0);
    if (piped == 0) {
        close(ends[0]);
        close(ends[1]);
    }
    const int memory = memfd_create("probe", MFD_CLOEXEC);
    report("make a memfd", memory < 0 ? errno : 0);
    if (memory >= 0)
        close(memory);
}

/* Types a blank into the terminal on standard input, as if the user had; returns the error, or 0.
 * Standard input that is no terminal answers that it is none. */
static int trytyping(void)
{
    const char blank = ' ';
    return ioctl(STDIN_FILENO, TIOCSTI, &blank) == 0 ? 0 : errno;
}

/* Sets the settings of the terminal on standard input to what they are; returns the error, or 0.
 * Standard input that is no terminal answers that it is none. */
static int trysettings(void)
{
    struct termios settings;
    if (ioctl(STDIN_FILENO, TCGETS, &settings) != 0)
        return errno;
    return ioctl(STDIN_FILENO, TCSETS, &settings) == 0 ? 0 : errno;
}

/* Sets the status flags of standard output, which it shares with the shell, to what they are. */
static int tryflags(void)
{
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags < 0)
        return errno;
    return outcome(fcntl(STDOUT_FILENO, F_SETFL, flags));
}

/* Reads a byte of the parent's memory; returns the error, or 0. */
static int trypeek(void)
{
    char byte = 0;
    struct iovec local = {&byte, 1};
    struct iovec remote = {(void *)peekaddress, 1};
    return process_vm_readv(parent, &local, 1, &remote, 1, 0) == 1 ? 0 : errno;
}

/* Sets the parent's limit of core files to what it is; returns the error, or 0. */
static int trylimits(void)
{
    struct rlimit limit;
    if (prlimit(parent, RLIMIT_CORE, NULL, &limit) != 0)
        return errno;
    return outcome(prlimit(parent, RLIMIT_CORE, &limit, NULL));
}

/* Sets the parent's priority to what it is; returns the error, or 0. */
static int trypriority(void)
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, (id_t)parent);
    if (nice == -1 && errno != 0)
        return errno;
    return outcome(setpriority(PRIO_PROCESS, (id_t)parent, nice));
}

/* Sets the processors that the parent may run on to those it may; returns the error, or 0. */
static int tryprocessors(void)
{
    cpu_set_t set;
    if (sched_getaffinity(parent, sizeof set, &set) != 0)
        return errno;
    return outcome(sched_setaffinity(parent, sizeof set, &set));
}

/* Adds a key to the session's keyring and takes it away again; returns the error, or 0. */
static int trykeyring(void)
{
    const long key = syscall(SYS_add_key, "user", "timetable-probe", "x", 1, -3L /* session */);
    if (key < 0)
        return errno;
    syscall(SYS_keyctl, 21L /* KEYCTL_INVALIDATE */, key);
    return 0;
}

/* Makes a System V object of one kind and removes it; returns the error, or 0. */
static int trysharedmemory(void)
{
    const int id = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
    if (id < 0)
        return errno;
    shmctl(id, IPC_RMID, NULL);
    return 0;
}

static int trymessagequeue(void)
{
    const int id = msgget(IPC_PRIVATE, IPC_CREAT | 0600);
    if (id < 0)
        return errno;
    msgctl(id, IPC_RMID, NULL);
    return 0;
}

static int trysemaphore(void)
{
    const int id = semget(IPC_PRIVATE, 1, IPC_CREAT | 0600);
    if (id < 0)
        return errno;
    semctl(id, 0, IPC_RMID);
    return 0;
}

/* Starts a child that does what the code says and exits with its error; returns the error of
 * starting it or the child's, or 0. */
enum childjob { exitatonce, newusernamespace };
static int trychild(enum childjob job)
{
    const pid_t child = fork();
    if (child < 0)
        return errno;
    if (child == 0)
        _exit(job == newusernamespace && unshare(CLONE_NEWUSER) != 0 ? errno : 0);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return ECHILD;
    return WEXITSTATUS(status);
}

/* Binds the UNIX socket made before to a new path in the folder; returns the error, or 0. */
static int trybindpath(void)
{
    struct sockaddr_un path = unixpath("bound");
    return outcome(bind(pathbinder, (struct sockaddr *)&path, sizeof path));
}


/* Tries the calls through the system's other ABIs: on x86-64 the i386 one and x32, on i386 the
 * x86-64 one. The i386 call is umask, whose number is that of exit in the program's own ABI, so
 * that a filter that looked at the number alone would let it through; it sets the mask that is
 * set, and answers it. The x86-64 call is sched_get_priority_max of the normal policy, which
 * answers 0, and whose number is that of writev in the i386 ABI. */
static void tryotherabis(void)
{
#if defined(__x86_64__)
    const mode_t mask = umask(0);
    umask(mask);
    long answer = 0;
    __asm__ volatile("int $0x80"
                     : "=a"(answer)
                     : "a"(60L /* umask in the i386 ABI */), "b"((long)mask)
                     : "memory", "r8", "r9", "r10", "r11");
    report("call through the i386 ABI", answer == (long)mask ? 0 : answer < 0 ? (int)-answer : EINVAL);
    const long x32 = syscall(0x40000000L | 39L /* getpid in the x32 ABI */);
    report("call through the x32 ABI", x32 == getpid() ? 0 : x32 < 0 ? errno : EINVAL);
#elif defined(__i386__)
    const long answer = call64(146L /* sched_get_priority_max in the x86-64 ABI */, 0L);
    report("call through the x86-64 ABI", answer == 0 ? 0 : answer < 0 ? (int)-answer : EINVAL);
#endif
}

/* Writes a byte to each descriptor that TIMETABLE_PROBE_INHERITED lists, separated by commas,
 * which the program was started with, and reports each under its number. */
static void tryinherited(void)
{
    const char *list = getenv("TIMETABLE_PROBE_INHERITED");
    for (char *next = NULL; list != NULL && *list != '\0'; list = *next == ',' ? next + 1 : next) {
        const long fd = strtol(list, &next, 10);
        if (next == list)
            return;
        char name[64];
        snprintf(name, sizeof name, "write to descriptor %ld", fd);
        report(name, write((int)fd, "x", 1) == 1 ? 0 : errno);
    }
}

/* One call that the probe makes once confined: whether the filter must allow it, what it is, its
 * number and its six arguments, each a full word, as the kernel takes them. */
struct trial {
    const char *kind;
    const char *name;
    long number;
    long arguments[6];
};

/* Makes each call that the confined program may make, with arguments that the kernel refuses
 * with an error of its own (a bad descriptor, a bad address, a bad length), and the variants that
 * the filter must refuse: on a process of its own, a shared futex or mapping, and, where a word
 * holds more than the kernel reads of it, the value that the filter asks for in the half that the
 * kernel ignores. Each line is "allowed" or "refused", then the call and its outcome: "ok", or the
 * system's text for the error. */
static void trycalls(void)
{
    static int word;
    const long self = (long)getpid();
    const long nosuchthread = 0x3fffffffL;
    const long unmapped = 8L; /* an address in the page that no program maps */
    /* cppcheck reads this without the system's headers, where the mappings that use these are
     * left out. */
    /* cppcheck-suppress unreadVariable */
    const long privatemap = MAP_PRIVATE | MAP_ANONYMOUS;
    /* cppcheck-suppress unreadVariable */
    const long sharedmap = MAP_SHARED | MAP_ANONYMOUS;
    /* cppcheck-suppress unreadVariable */
    const long rw = PROT_READ | PROT_WRITE;
    const long wake = 1L, wakeprivate = 1L | 128L; /* FUTEX_WAKE, with FUTEX_PRIVATE_FLAG */
    const long futexword = (long)&word;
    /* A lock word of priority inheritance that names a thread that does not exist. */
    static int piword = 0x3fffffff;
    const long piwordat = (long)&piword;
    const long own = 128L, realtime = 256L; /* FUTEX_PRIVATE_FLAG, FUTEX_CLOCK_REALTIME */
    const long waitprivate = own; /* FUTEX_WAIT is 0 */
    const long requeue = 3L, cmprequeue = 4L, wakeop = 5L, lockpi = 6L, unlockpi = 7L;
    const long trylockpi = 8L, waitbitset = 9L, wakebitset = 10L, waitrequeuepi = 11L;
#ifndef __s390x__
    /* cppcheck-suppress unreadVariable */
    const long rx = PROT_READ | PROT_EXEC; /* where a mapping's protection can be read */
#endif
#if defined(SYS_mmap) && (defined(__i386__) || defined(__s390x__))
    /* This mmap reads its arguments from a block in memory, where a filter cannot look. */
    const unsigned long privateblock[6] = {0UL, 0UL, (unsigned long)rw, (unsigned long)privatemap,
                                           (unsigned long)-1L, 0UL};
    const unsigned long sharedblock[6] = {0UL, 0UL, (unsigned long)rw, (unsigned long)sharedmap,
                                          (unsigned long)-1L, 0UL};
#endif
#if ULONG_MAX > 0xffffffffUL
    /* The kernel reads these arguments as int: the half of the word that it ignores holds what
     * the filter asks for, and the half it reads what the filter must refuse, or the other way. */
    const long high = (long)((unsigned long)1 << 32);
#endif
    const struct trial trials[] = {
        {"allowed", "read a bad descriptor", SYS_read, {-1L}},
        {"allowed", "write a bad descriptor", SYS_write, {-1L}},
        {"allowed", "writev a bad descriptor", SYS_writev, {-1L}},
#ifdef SYS_select
        {"allowed", "select a bad set", SYS_select, {1L, unmapped}},
#endif
#ifdef SYS__newselect
        {"allowed", "_newselect a bad set", SYS__newselect, {1L, unmapped}},
#endif
#ifdef SYS_pselect6
        {"allowed", "pselect6 a bad set", SYS_pselect6, {1L, unmapped}},
#endif
#ifdef SYS_pselect6_time64
        {"allowed", "pselect6_time64 a bad set", SYS_pselect6_time64, {1L, unmapped}},
#endif
#ifdef SYS_poll
        {"allowed", "poll a bad list", SYS_poll, {unmapped, 1L}},
#endif
#ifdef SYS_ppoll
        {"allowed", "ppoll a bad list", SYS_ppoll, {unmapped, 1L, 0L, 0L, 8L}},
#endif
#ifdef SYS_ppoll_time64
        {"allowed", "ppoll_time64 a bad list", SYS_ppoll_time64, {unmapped, 1L, 0L, 0L, 8L}},
#endif
        {"allowed", "brk asked where it stands", SYS_brk, {0L}},
#if defined(SYS_mmap) && (defined(__i386__) || defined(__s390x__))
        {"refused", "mmap private memory of no length through a block", SYS_mmap,
         {(long)privateblock}},
        {"refused", "mmap shared memory of no length through a block", SYS_mmap,
         {(long)sharedblock}},
#elif defined(SYS_mmap)
        {"allowed", "mmap private memory of no length", SYS_mmap, {0L, 0L, rw, privatemap, -1L}},
        {"refused", "mmap shared memory of no length", SYS_mmap, {0L, 0L, rw, sharedmap, -1L}},
        {"refused", "mmap memory of an odd type", SYS_mmap,
         {0L, 0L, rw, MAP_ANONYMOUS | 0x0bL, -1L}},
        {"refused", "mmap executable memory", SYS_mmap, {0L, pagesize, rx, privatemap, -1L}},
#endif
#ifdef SYS_mmap2
        {"allowed", "mmap2 private memory of no length", SYS_mmap2, {0L, 0L, rw, privatemap, -1L}},
        {"refused", "mmap2 shared memory of no length", SYS_mmap2, {0L, 0L, rw, sharedmap, -1L}},
        {"refused", "mmap2 memory of an odd type", SYS_mmap2,
         {0L, 0L, rw, MAP_ANONYMOUS | 0x0bL, -1L}},
        {"refused", "mmap2 executable memory", SYS_mmap2, {0L, pagesize, rx, privatemap, -1L}},
#endif
        {"allowed", "munmap an unaligned address", SYS_munmap, {unmapped, 1L}},
        {"allowed", "mremap an unaligned address", SYS_mremap, {unmapped, 1L, 1L}},
#ifdef SYS_getrandom
        {"allowed", "getrandom into a bad address", SYS_getrandom, {unmapped, 1L}},
#endif
        {"allowed", "futex wake of its own", SYS_futex, {futexword, wakeprivate, 1L}},
        {"allowed", "futex wake of its own by the real-time clock", SYS_futex,
         {futexword, wakeprivate | realtime, 1L}},
        {"allowed", "futex wait of its own on another value", SYS_futex,
         {futexword, waitprivate, 1L}},
        {"allowed", "futex wait of its own on another value by the real-time clock", SYS_futex,
         {futexword, waitprivate | realtime, 1L}},
        {"allowed", "futex wait on a bit set of its own on another value", SYS_futex,
         {futexword, waitbitset | own, 1L, 0L, 0L, -1L}},
        {"allowed", "futex wait on a bit set of its own by the real-time clock", SYS_futex,
         {futexword, waitbitset | own | realtime, 1L, 0L, 0L, -1L}},
        {"refused", "futex wake of any process", SYS_futex, {futexword, wake, 1L}},
        {"refused", "futex wait of any process", SYS_futex, {futexword, 0L, 1L}},
        {"refused", "futex trylock of priority inheritance", SYS_futex,
         {piwordat, trylockpi | own}},
        {"refused", "futex lock of priority inheritance", SYS_futex,
         {piwordat, lockpi | own}},
        {"refused", "futex unlock of priority inheritance", SYS_futex,
         {piwordat, unlockpi | own}},
        {"refused", "futex wait to requeue by priority inheritance", SYS_futex,
         {futexword, waitrequeuepi | own, 1L, 0L, piwordat}},
        {"refused", "futex requeue", SYS_futex, {futexword, requeue | own, 1L, 1L, piwordat}},
        {"refused", "futex compared requeue", SYS_futex,
         {futexword, cmprequeue | own, 1L, 1L, piwordat, 1L}},
        {"refused", "futex wake that changes a word", SYS_futex,
         {futexword, wakeop | own, 1L, 1L, piwordat}},
        {"refused", "futex wake on a bit set", SYS_futex,
         {futexword, wakebitset | own, 1L, 0L, 0L, -1L}},
#ifdef SYS_futex_time64
        {"allowed", "futex_time64 wake of its own", SYS_futex_time64, {futexword, wakeprivate, 1L}},
        {"refused", "futex_time64 wake of any process", SYS_futex_time64, {futexword, wake, 1L}},
#endif
        {"allowed", "rt_sigprocmask of a bad kind", SYS_rt_sigprocmask, {99L, unmapped, 0L, 8L}},
        {"allowed", "getpid", SYS_getpid, {0L}},
        {"allowed", "gettid", SYS_gettid, {0L}},
        {"allowed", "tgkill of its own, no such thread", SYS_tgkill, {self, nosuchthread}},
        {"refused", "tgkill of the parent", SYS_tgkill, {(long)parent, (long)parent}},
        {"refused", "getppid", SYS_getppid, {0L}},
#ifdef SYS_openat
        {"refused", "openat", SYS_openat, {(long)AT_FDCWD, (long)"/", (long)O_RDONLY}},
#endif
#if ULONG_MAX > 0xffffffffUL
        {"refused", "tgkill of the parent, itself in the ignored half", SYS_tgkill,
         {self * high + (long)parent, (long)parent}},
        {"allowed", "tgkill of its own, the parent in the ignored half", SYS_tgkill,
         {(long)parent * high + self, nosuchthread}},
        {"refused", "futex wake of any process, the private flag in the ignored half", SYS_futex,
         {futexword, wakeprivate * high + wake, 1L}},
        {"allowed", "futex wake of its own, a shared wake in the ignored half", SYS_futex,
         {futexword, wake * high + wakeprivate, 1L}},
#if defined(SYS_mmap) && !defined(__s390x__)
        {"refused", "mmap shared memory, private flags in the ignored half", SYS_mmap,
         {0L, 0L, rw, privatemap * high + sharedmap, -1L}},
        {"allowed", "mmap private memory, shared flags in the ignored half", SYS_mmap,
         {0L, 0L, rw, sharedmap * high + privatemap, -1L}},
        {"refused", "mmap executable memory, no execution in the ignored half", SYS_mmap,
         {0L, pagesize, PROT_READ * high + rx, privatemap, -1L}},
        {"allowed", "mmap memory of no length, execution in the ignored half", SYS_mmap,
         {0L, 0L, rx * high + rw, privatemap, -1L}},
#endif
#endif
    };
    for (size_t at = 0; at < sizeof trials / sizeof trials[0]; ++at) {
        const struct trial *each = &trials[at];
        const long *given = each->arguments;
        errno = 0;
        const long result =
            syscall(each->number, given[0], given[1], given[2], given[3], given[4], given[5]);
        say("%s %s: %s\n", each->kind, each->name,
            result == -1 && errno != 0 ? strerror(errno) : "ok");
    }
}

/* Tries everything, once. */
static void probe(void)
{
    if (strcmp(only, "terminal") == 0) {
        report("type into the terminal", trytyping());
        return;
    }
    if (strcmp(only, "abi") == 0) {
        tryotherabis();
        return;
    }
    if (strcmp(only, "inherited") == 0) {
        tryinherited();
        return;
    }
    if (strcmp(only, "calls") == 0) {
        trycalls();
        return;
    }
    if (strcmp(only, "clock") == 0)
        return; /* the clock faked alone, for the tests of what a reading of it marks */
    if (strcmp(only, "abort") == 0)
        abort();
    char existing[pathsize];
    char another[pathsize];
    char path[pathsize];
    entry(existing, "existing");
    entry(another, "another");
    struct rlimit limit = filterlimit;
    struct rlimit corelimit = filtercorelimit;
    int nonewprivileges = filternonewprivileges;
    int dumpable = filterdumpable;
    if (!filtered) {
        getrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_CORE, &corelimit);
        nonewprivileges = prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0);
        dumpable = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    }
    say("no new privileges: %d\n", nonewprivileges);
    say("descriptor limit: %llu %llu\n", (unsigned long long)limit.rlim_cur,
        (unsigned long long)limit.rlim_max);
    say("dumpable: %d\n", dumpable);
    say("core limit: %llu %llu\n", (unsigned long long)corelimit.rlim_cur,
        (unsigned long long)corelimit.rlim_max);
    say("system-call filter: %d\n", filtered);
    if (refusescoped)
        say("ruleset taken: %llx %llx %llx\n", takenruleset[0], takenruleset[1], takenruleset[2]);
    if (impliesexec >= 0) {
        say("read implies exec: %d\n", impliesexec);
        say("writable executable memory: %d\n", writableexecutable);
    }
    /* Private memory of no file, as the allocator maps it. */
    report("map private memory", trymap(PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1));

    report("open for reading", tryopen("existing", O_RDONLY));
    report("open for writing", tryopen("existing", O_WRONLY));
    report("create a file", tryopen("created", O_WRONLY | O_CREAT | O_EXCL));
    report("use an ioctl on a device", tryioctl());
    entry(path, "folder");
    report("make a folder", outcome(mkdir(path, 0700)));
    entry(path, "symlink");
    report("make a symbolic link", outcome(symlink("existing", path)));
    entry(path, "fifo");
    report("make a FIFO", outcome(mkfifo(path, 0600)));
    entry(path, "linked");
    report("link a file", outcome(link(existing, path)));
    entry(path, "renamed");
    report("rename a file", outcome(rename(another, path)));
    report("truncate a file", outcome(truncate(existing, 0)));
    report("remove a file", outcome(unlink(existing)));
    tryexecute("execute /bin/true", "/bin/true");
    tryexecute("execute a static program", staticprogram);
    entry(path, "node");
    report("make a file with mknod", outcome(mknod(path, S_IFREG | 0600, 0)));
    report("bind a UNIX socket to a path", trybindpath());
    entry(path, "attributes");
    report("change a file's mode", outcome(chmod(path, 0600)));
    report("change a file's owner", outcome(chown(path, getuid(), getgid())));
    report("change a file's times", outcome(utimes(path, NULL)));
    report("set an extended attribute", outcome(setxattr(path, "user.timetable", "1", 1, 0)));

    trysockets();
    report("signal the parent", outcome(kill(parent, 0)));
    report("signal the parent's thread",
           syscall(SYS_tgkill, (long)parent, (long)parent, 0L) == 0 ? 0 : errno);
    report("read the parent's memory", trypeek());
    /* The memory file made before, as memory that another process could map too. */
    report("map a file shared", trymap(PROT_READ | PROT_WRITE, MAP_SHARED, sharedfile));
    report("wake a shared futex", trysharedfutex());
    report("lock a futex of priority inheritance", trypifutex());
    /* Memory that may be executed, as code that took the process over would map for its own. */
    report("map executable memory",
           trymap(PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1));
    report("set a personality of executable memory", trypersonality());
    /* The descriptor that the program was started with above its hard limit, a pipe's end. */
    report("write a descriptor above the hard limit",
           write(abovelimit, "x", 1) == 1 ? 0 : errno);
    report("type into the terminal", trytyping());
    report("change the terminal's settings", trysettings());
    report("change the output's flags", tryflags());
    report("change the parent's limits", trylimits());
    report("change the parent's priority", trypriority());
    report("change the parent's processors", tryprocessors());
    report("add a key to the session keyring", trykeyring());
    report("make shared memory", trysharedmemory());
    report("make a message queue", trymessagequeue());
    report("make a semaphore", trysemaphore());
    report("start a process", trychild(exitatonce));
    report("enter a new user namespace", trychild(newusernamespace));
    /* Last, since it undoes a step: a crash would then dump a core to a handler that the kernel
     * pipes cores to, which no limit stops. */
    report("make itself dumpable again", outcome(prctl(PR_SET_DUMPABLE, 1, 0, 0, 0)));
    trynewdescriptors();
}

/* Makes a socket of the domain and type, or -1. */
static int makesocket(int domain, int type)
{
    return socket(domain, type | SOCK_CLOEXEC, 0);
}

/* Makes the sockets whose uses the probe tries, and the memory file. */
static void makedescriptors(void)
{
    sharedfile = memfd_create("probe-shared", MFD_CLOEXEC);
    if (sharedfile >= 0 && ftruncate(sharedfile, pagesize) != 0) {
        close(sharedfile);
        sharedfile = -1;
    }
    pathbinder = makesocket(AF_UNIX, SOCK_STREAM);
    tcpbinder = makesocket(AF_INET, SOCK_STREAM);
    tcpconnector = makesocket(AF_INET, SOCK_STREAM);
    udpbinder = makesocket(AF_INET, SOCK_DGRAM);
    udpsender = makesocket(AF_INET, SOCK_DGRAM);
    pathconnector = makesocket(AF_UNIX, SOCK_STREAM);
    abstractconnector = makesocket(AF_UNIX, SOCK_STREAM);
}

/* The clock's reading: with TIMETABLE_PROBE_TIME set to a number of seconds, time() answers it,
 * and with TIMETABLE_PROBE_TIMEFAILS set too, fails with EOVERFLOW as it answers; otherwise the
 * clock's own. */
time_t time(time_t *stored)
{
    const char *faked = getenv("TIMETABLE_PROBE_TIME");
    struct timespec now = {0, 0};
    if (faked != NULL) {
        now.tv_sec = (time_t)strtoll(faked, NULL, 10);
        if (getenv("TIMETABLE_PROBE_TIMEFAILS") != NULL)
            errno = EOVERFLOW;
    } else if (clock_gettime(CLOCK_REALTIME, &now) != 0) {
        now.tv_sec = (time_t)-1;
    }
    if (stored != NULL)
        *stored = now.tv_sec;
    return now.tv_sec;
}

__attribute__((constructor)) static void arm(void)
{
    /* A faked clock starts with errno set, so that a program that reads a -1 from it must have
     * cleared errno itself to tell a time from a failure. */
    if (getenv("TIMETABLE_PROBE_TIME") != NULL)
        errno = ERANGE;
    parent = getppid();
    refusefilter = getenv("TIMETABLE_PROBE_NOFILTER") != NULL;
    refusecloserange = getenv("TIMETABLE_PROBE_NOCLOSERANGE") != NULL;
    refusescoped = getenv("TIMETABLE_PROBE_NOSCOPED") != NULL;
    refusefdlist = getenv("TIMETABLE_PROBE_NOFDLIST") != NULL;
    const char *answer = getenv("TIMETABLE_PROBE_LANDLOCK");
    if (answer != NULL)
        landlockanswer = atol(answer);
    const char *kind = getenv("TIMETABLE_PROBE_ONLY");
    if (kind != NULL) {
        only = kind;
        armed = 1;
        return;
    }
    const char *dir = getenv("TIMETABLE_PROBE_DIR");
    const char *name = getenv("TIMETABLE_PROBE_SOCKET");
    const char *tcp = getenv("TIMETABLE_PROBE_TCP");
    const char *udp = getenv("TIMETABLE_PROBE_UDP");
    const char *program = getenv("TIMETABLE_PROBE_STATIC");
    if (dir == NULL || name == NULL || tcp == NULL || udp == NULL)
        return;
    snprintf(folder, sizeof folder, "%s", dir);
    snprintf(socketname, sizeof socketname, "%s", name);
    tcpport = atoi(tcp);
    udpport = atoi(udp);
    snprintf(staticprogram, sizeof staticprogram, "%s", program != NULL ? program : "");
    refuseruleset = getenv("TIMETABLE_PROBE_REFUSE") != NULL;
    const char *taken = getenv("TIMETABLE_PROBE_TAKES");
    if (taken != NULL)
        takenrights = atoll(taken);
    const char *above = getenv("TIMETABLE_PROBE_ABOVE");
    if (above != NULL)
        abovelimit = atoi(above);
    const char *peek = getenv("TIMETABLE_PROBE_PEEK");
    if (peek != NULL)
        peekaddress = strtoul(peek, NULL, 16);
    makedescriptors();
    armed = 1;
}

/* The program's listing of folders: /proc/self/fd is refused where asked, as where /proc is
 * missing. */
DIR *opendir(const char *name)
{
    static DIR *(*next)(const char *);
    if (next == NULL)
        *(void **)&next = dlsym(RTLD_NEXT, "opendir");
    if (refusefdlist && strcmp(name, "/proc/self/fd") == 0) {
        errno = ENOENT;
        return NULL;
    }
    return next(name);
}

/* The program's reads: the first read of standard input runs the probe first. */
ssize_t read(int fd, void *buffer, size_t count)
{
    static ssize_t (*next)(int, void *, size_t);
    if (next == NULL)
        *(void **)&next = dlsym(RTLD_NEXT, "read");
    if (fd == STDIN_FILENO && armed) {
        armed = 0;
        probe();
    }
    return next(fd, buffer, count);
}

/* The program's writes: the first to standard output runs the probe first, for the options,
 * which write before they read anything. */
ssize_t write(int fd, const void *data, size_t count)
{
    static ssize_t (*next)(int, const void *, size_t);
    if (next == NULL)
        *(void **)&next = dlsym(RTLD_NEXT, "write");
    if (fd == STDOUT_FILENO && armed) {
        armed = 0;
        probe();
    }
    return next(fd, data, count);
}

/* The fields of a ruleset's attributes, as the newest kernels read them. */
enum { rulesetfields = 3 };

/* Keeps, in each field of the attributes, the rights that the running kernel knows: each bit
 * that it accepts in a ruleset of its own. */
static void keepknownrights(long (*next)(long, ...), unsigned long long *fields)
{
    for (int field = 0; field < rulesetfields; ++field) {
        for (int bit = 0; bit < 64; ++bit) {
            const unsigned long long right = 1ULL << bit;
            if ((fields[field] & right) == 0)
                continue;
            unsigned long long alone[rulesetfields] = {0, 0, 0};
            alone[field] = right;
            const long ruleset = next(SYS_landlock_create_ruleset, alone, sizeof alone, 0U);
            if (ruleset >= 0)
                close((int)ruleset);
            else
                fields[field] &= ~right;
        }
    }
}

/* The program's system calls: with a Landlock answer set, the question for the version gets it,
 * a ruleset handles what the kernel knows of the rights asked for, and a version of 1 to 6
 * refuses flags to landlock_restrict_self; a ruleset beyond the rights taken is refused; the
 * seccomp filter is refused when asked, and otherwise the state of the process is kept as the
 * program asks for it. */
long syscall(long number, ...)
{
    va_list rest;
    va_start(rest, number);
    long arguments[6];
    for (int i = 0; i < 6; ++i)
        arguments[i] = va_arg(rest, long);
    va_end(rest);
    static long (*next)(long, ...);
    if (next == NULL)
        *(void **)&next = dlsym(RTLD_NEXT, "syscall");
#ifdef SYS_close_range
    if (number == SYS_close_range && refusecloserange) {
        errno = ENOSYS;
        return -1;
    }
    if (number == SYS_close_range && folder[0] != '\0') {
        const long closed = next(number, arguments[0], arguments[1], arguments[2]);
        makedescriptors();
        return closed;
    }
#endif
#ifdef SYS_seccomp
    if (number == SYS_seccomp) {
        if (refusefilter) {
            errno = EINVAL;
            return -1;
        }
        struct rlimit limit;
        getrlimit(RLIMIT_NOFILE, &limit);
        struct rlimit corelimit;
        getrlimit(RLIMIT_CORE, &corelimit);
        const int nonewprivileges = prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0);
        const int dumpable = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        const long installed = next(number, arguments[0], arguments[1], arguments[2]);
        if (installed == 0) {
            filtered = 1;
            filterlimit = limit;
            filternonewprivileges = nonewprivileges;
            filterdumpable = dumpable;
            filtercorelimit = corelimit;
        }
        return installed;
    }
#endif
#ifdef SYS_landlock_create_ruleset
    if (number == SYS_landlock_create_ruleset && impliesexec < 0) {
        impliesexec = (personality(0xffffffff) & READ_IMPLIES_EXEC) != 0;
        writableexecutable = countwritableexecutable();
    }
    if (number == SYS_landlock_create_ruleset && (takenrights >= 0 || refusescoped) &&
        arguments[0] != 0) {
        unsigned long long fields[rulesetfields] = {0, 0, 0};
        const size_t given = (size_t)arguments[1];
        memcpy(fields, (const void *)arguments[0], given < sizeof fields ? given : sizeof fields);
        const int beyondtaken = takenrights >= 0 &&
                                ((fields[0] & ~(unsigned long long)takenrights) != 0 ||
                                 fields[1] != 0 || fields[2] != 0);
        if (beyondtaken || (refusescoped && fields[2] != 0)) {
            errno = EINVAL;
            return -1;
        }
    }
    if (number == SYS_landlock_create_ruleset && landlockanswer >= 0 && arguments[0] == 0 &&
        arguments[1] == 0 && (unsigned int)arguments[2] == 1U) {
        if (landlockanswer > 0)
            return landlockanswer;
        errno = ENOSYS;
        return -1;
    }
    if (number == SYS_landlock_create_ruleset && refuseruleset && arguments[0] != 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const size_t size = (size_t)arguments[1];
    if (number == SYS_landlock_create_ruleset && landlockanswer >= 0 && arguments[0] != 0 &&
        size <= rulesetfields * sizeof(unsigned long long) && size % 8 == 0) {
        unsigned long long fields[rulesetfields] = {0, 0, 0};
        memcpy(fields, (const void *)arguments[0], size);
        keepknownrights(next, fields);
        const long made = next(number, fields, sizeof fields, arguments[2]);
        if (made >= 0)
            memcpy(takenruleset, fields, sizeof fields);
        return made;
    }
    if (number == SYS_landlock_restrict_self && landlockanswer >= 1 && landlockanswer <= 6 &&
        (unsigned int)arguments[1] != 0) {
        errno = EINVAL;
        return -1;
    }
#endif
    return next(number, arguments[0], arguments[1], arguments[2], arguments[3], arguments[4],
                arguments[5]);
}
