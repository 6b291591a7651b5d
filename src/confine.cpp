// The program's confinement once it runs: the inherited descriptors closed, the kernel's own
// unprivileged sandbox, the descriptor limit and an allow-list of system calls.
#include "confine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "filterarch.h"

#if defined(__linux__)
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/personality.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>
#include <vector>
#endif

#if defined(__linux__) && defined(SYS_landlock_create_ruleset) &&                                  \
    defined(SYS_landlock_add_rule) && defined(SYS_landlock_restrict_self)
#define TIMETABLE_HAS_LANDLOCK 1 // NOLINT(cppcoreguidelines-macro-usage): it guards code
#if __has_include(<linux/landlock.h>)
#include <linux/landlock.h>
#endif
#endif

// AddressSanitizer's leak check reads /proc as the program exits, so a build with it may still
// read there and open descriptors.
#ifdef __SANITIZE_ADDRESS__
#define TIMETABLE_LEAK_CHECK 1 // NOLINT(cppcoreguidelines-macro-usage): it guards code
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TIMETABLE_LEAK_CHECK 1 // NOLINT(cppcoreguidelines-macro-usage): it guards code
#endif
#endif

// The builds that write at exit (the leak check, the coverage counts) make calls that no list
// foresees, so they go without the filter, as they keep the making of descriptors.
#if defined(TIMETABLE_FILTER_ARCH) && defined(SYS_seccomp) && !defined(TIMETABLE_LEAK_CHECK) &&    \
    !defined(TIMETABLE_COUNTS_DIR)
#define TIMETABLE_HAS_FILTER 1 // NOLINT(cppcoreguidelines-macro-usage): it guards code
#include <linux/filter.h>
#include <linux/futex.h>
#include <linux/seccomp.h>
#include <span>
#include <sys/mman.h>
#include <vector>
#endif

namespace {

constexpr std::uint64_t fsrefer = 1ULL << 13;
constexpr std::uint64_t fstruncate = 1ULL << 14;
constexpr std::uint64_t fsioctldev = 1ULL << 15;
constexpr std::uint64_t fsresolveunix = 1ULL << 16;
constexpr std::uint64_t nettcp = (1ULL << 0) | (1ULL << 1);
constexpr std::uint64_t netudp = (1ULL << 2) | (1ULL << 3);
constexpr std::uint64_t scopedall = (1ULL << 0) | (1ULL << 1);

// The rights that each Landlock ABI version brought, from version 1 on. They are written out here
// so that the build works where linux/landlock.h lacks the newer names.
constexpr landlockrights rightsbyversion[] = {
    {(1ULL << 13) - 1, 0, 0}, // 1: execute, write, read, read and remove folders, remove, make
    {fsrefer, 0, 0},          // 2: link or rename into another folder
    {fstruncate, 0, 0},       // 3: truncate
    {0, nettcp, 0},           // 4: bind and connect TCP ports
    {fsioctldev, 0, 0},       // 5: ioctl on devices opened from now on
    {0, 0, scopedall},        // 6: connect to abstract UNIX sockets, send signals
    {0, 0, 0},                // 7: nothing new of these kinds
    {0, 0, 0},                // 8: nothing new of these kinds
    {fsresolveunix, 0, 0},    // 9: connect or send to a UNIX socket by its path
    {0, netudp, 0},           // 10: bind UDP ports, and connect or send to them
    {0, 0, 0},                // 11: nothing new of these kinds
};
static_assert(std::size(rightsbyversion) == newestlandlock);

#ifdef LANDLOCK_ACCESS_FS_REFER
static_assert(fsrefer == LANDLOCK_ACCESS_FS_REFER);
#endif
#ifdef LANDLOCK_ACCESS_FS_TRUNCATE
static_assert(fstruncate == LANDLOCK_ACCESS_FS_TRUNCATE);
#endif
#ifdef LANDLOCK_ACCESS_FS_IOCTL_DEV
static_assert(fsioctldev == LANDLOCK_ACCESS_FS_IOCTL_DEV);
#endif
#ifdef LANDLOCK_ACCESS_FS_RESOLVE_UNIX
static_assert(fsresolveunix == LANDLOCK_ACCESS_FS_RESOLVE_UNIX);
#endif

#ifdef TIMETABLE_HAS_LANDLOCK
// The ruleset's attributes as the newest kernels read them; an older kernel accepts the larger
// size as long as the fields it does not know are zero.
struct rulesetattributes {
    std::uint64_t fs = 0;
    std::uint64_t net = 0;
    std::uint64_t scoped = 0;
};

constexpr unsigned int askversion = 1U << 0;

// The kernel's Landlock calls, typed; each answers as the system call does.
// NOLINTBEGIN(cppcoreguidelines-pro-type-vararg): the kernel's calls have no other form
long createruleset(const rulesetattributes* attributes, std::size_t size, unsigned int flags)
{
    return syscall(SYS_landlock_create_ruleset, attributes, size, flags);
}

long restrictself(long ruleset)
{
    return syscall(SYS_landlock_restrict_self, ruleset, 0U);
}
// NOLINTEND(cppcoreguidelines-pro-type-vararg)

#if defined(TIMETABLE_LEAK_CHECK) || defined(TIMETABLE_COUNTS_DIR)
// A rule that allows some of the handled rights beneath a folder.
struct __attribute__((packed)) pathbeneath {
    std::uint64_t allowed;
    std::int32_t parentfd;
};
constexpr int rulepathbeneath = 1;
constexpr std::uint64_t fsreadfile = 1ULL << 2;
constexpr std::uint64_t fsreaddir = 1ULL << 3;
#ifdef TIMETABLE_COUNTS_DIR
constexpr std::uint64_t fswritefile = 1ULL << 1;
constexpr std::uint64_t fsmakedir = 1ULL << 7;
constexpr std::uint64_t fsmakereg = 1ULL << 8;
#endif

// The kernel's call that adds a rule to a ruleset, typed.
long addrule(long ruleset, int type, const void* rule)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the kernel's call has no other form
    return syscall(SYS_landlock_add_rule, ruleset, type, rule, 0U);
}

// Lets the ruleset grant these of its rights beneath the folder.
void allowbeneath(long ruleset, const char* folder, std::uint64_t rights)
{
    pathbeneath rule{rights, open(folder, O_PATH | O_CLOEXEC)};
    if (rule.parentfd < 0)
        return;
    addrule(ruleset, rulepathbeneath, &rule);
    close(rule.parentfd);
}
#endif

// Puts the process in a Landlock domain that handles every right both the kernel and the program
// know and grants none of them but what the build needs at exit; does nothing where the kernel
// has no Landlock or refuses.
void restrictwithlandlock()
{
    const long version = createruleset(nullptr, 0, askversion);
    if (version < 1)
        return;
    // A ruleset that handles these rights and allows none of them denies them all. A kernel whose
    // rights are not the ones the program knows for its version refuses it: the rights of each
    // older version are tried in turn, newest first, and Landlock is given up only when the
    // kernel takes none of them.
    rulesetattributes handled;
    long ruleset = -1;
    landlockrights tried{0, 0, 0};
    for (auto each = static_cast<int>(std::min<long>(version, newestlandlock));
         each >= 1 && ruleset < 0; --each) {
        const landlockrights rights = handledrights(each);
        if (rights.fs == tried.fs && rights.net == tried.net && rights.scoped == tried.scoped)
            continue;
        tried = rights;
        handled = {rights.fs, rights.net, rights.scoped};
        ruleset = createruleset(&handled, sizeof handled, 0);
    }
    if (ruleset < 0)
        return;
#ifdef TIMETABLE_LEAK_CHECK
    allowbeneath(ruleset, "/proc", fsreadfile | fsreaddir);
#endif
#ifdef TIMETABLE_COUNTS_DIR
    // A build that counts its coverage writes the counts beneath its build folder as it exits.
    allowbeneath(ruleset, TIMETABLE_COUNTS_DIR,
                 handled.fs &
                     (fsreadfile | fswritefile | fsreaddir | fsmakereg | fsmakedir | fstruncate));
#endif
    restrictself(ruleset);
    close(static_cast<int>(ruleset));
}
#endif

#ifdef TIMETABLE_HAS_FILTER
// What the filter asks of a call's arguments before it lets the call through.
enum class condition : std::uint8_t {
    none,         // nothing: it goes through whatever its arguments
    ownprocess,   // its first argument is the process itself
    privatemap,   // it maps nothing executable, the third argument, and its flags, the fourth,
                  // ask for an anonymous, private mapping
    privatefutex, // its operation, the second argument, is a wait or a wake of the process's own
};

// An allowed system call: its number, and what its arguments must be.
struct allowedcall {
    long number;
    condition when;
};

// The system calls that the rest of the run makes, in the session and in every option, at the end
// of the input, after a failed read or write and on a line of any length; each says why it is
// there. None names a path, and ioctl is not among them. The reads and writes are allowed whatever
// their arguments, so that the kernel's cache of a filter's verdicts keeps them on its fast path.
constexpr allowedcall allowedcalls[] = {
    {SYS_read, condition::none},   // the console's input
    {SYS_write, condition::none},  // standard output, and the messages on standard error
    {SYS_writev, condition::none}, // the C library's message before an abnormal end
#ifdef SYS_select
    {SYS_select, condition::none}, // the console's wait on a descriptor that would block
#endif
#ifdef SYS__newselect
    {SYS__newselect, condition::none}, // that wait on the 32-bit ABIs that name select so
#endif
#ifdef SYS_pselect6
    {SYS_pselect6,
     condition::none}, // that wait where select is built on pselect6 (arm64 has no other)
#endif
#ifdef SYS_pselect6_time64
    {SYS_pselect6_time64, condition::none}, // that wait as the 32-bit ABIs try it first
#endif
#ifdef SYS_poll
    {SYS_poll, condition::none}, // the wait on a descriptor past FD_SETSIZE
#endif
#ifdef SYS_ppoll
    {SYS_ppoll, condition::none}, // that wait where poll is built on ppoll
#endif
#ifdef SYS_ppoll_time64
    {SYS_ppoll_time64, condition::none}, // that wait as the 32-bit ABIs try it first
#endif
    {SYS_brk, condition::none}, // the allocator grows and shrinks its heap
#if defined(SYS_mmap) && !defined(__i386__) && !defined(__s390x__)
    // and maps large blocks of its own, or where the heap cannot grow: never a file, never shared.
    // The mmap of i386 and of s390x takes its arguments through a pointer, which a filter cannot
    // follow, so that no condition on them could hold: it is refused there. i386's C library calls
    // mmap2 alone; s390x has no other, and nothing there is mapped once confined (the answers are
    // made before, the session's lines pass through a fixed block, and the allocator grows its
    // heap where a mapping is refused).
    {SYS_mmap, condition::privatemap},
#endif
#ifdef SYS_mmap2
    {SYS_mmap2, condition::privatemap}, // that mapping on the 32-bit ABIs
#endif
    {SYS_munmap, condition::none}, // and returns them
    {SYS_mremap, condition::none}, // and grows them in place
#ifdef SYS_getrandom
    // the allocator seeds, at its first use, the key by which it tells a block freed twice (with
    // libc++ that use comes after the confinement)
    {SYS_getrandom, condition::none},
#endif
    // the libraries' locks and one-time initialisations, as libc++'s std::endl meets them, all of
    // them the process's own: the C library ends the process when the call fails
    {SYS_futex, condition::privatefutex},
#ifdef SYS_futex_time64
    {SYS_futex_time64, condition::privatefutex}, // those as the 32-bit ABIs try them first
#endif
    {SYS_rt_sigreturn, condition::none}, // the return from a signal handler
#ifdef SYS_sigreturn
    {SYS_sigreturn, condition::none}, // that return on the 32-bit ABIs that keep the older form
#endif
    {SYS_rt_sigprocmask, condition::none}, // the C library masks signals in abort and raise
    {SYS_getpid, condition::none},         // an abnormal end names its own process for its signal
    {SYS_gettid, condition::none},         // and its own thread
    {SYS_tgkill, condition::ownprocess},   // and sends it to itself alone
    {SYS_exit_group, condition::none},     // the end of the process
    {SYS_exit, condition::none},           // which _exit makes should exit_group return
};

// Every other call answers ENOSYS, as if the kernel lacked it: the C library's fallbacks move on
// to a call that is allowed, and a caller sees an error that it handles, so that nothing already
// written is lost, where a kill would end the process at a call that it could have done without.
constexpr std::uint32_t refused = SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA);

static_assert(offsetof(seccomp_data, args) == filterarguments);

// Where the kernel puts the low half of a call's argument: the arguments the filter reads are
// int-sized, or, for a process number, within the low half.
constexpr std::uint32_t argumentat(std::size_t index)
{
    return lowhalfat(index, std::endian::native);
}

// The flags of an anonymous, private mapping, among the bits that tell a mapping's kind.
constexpr std::uint32_t mappingkind = MAP_TYPE | MAP_ANONYMOUS;
constexpr std::uint32_t privatemapping = MAP_PRIVATE | MAP_ANONYMOUS;

// The futex operations that the C libraries' locks and one-time initialisations make, each on a
// word of the process's own, whole as the kernel reads them: a wake, a wait, and a wait on a bit
// set, by either clock. Every other operation is refused, among them the requeues, the wake that
// also changes a word, and those of priority inheritance, whose answers tell which process numbers
// exist elsewhere.
constexpr std::array<std::uint32_t, 6> ownfutexes = {
    FUTEX_WAKE_PRIVATE,
    FUTEX_WAIT_PRIVATE,
    FUTEX_WAIT_BITSET_PRIVATE,
    FUTEX_WAKE_PRIVATE | FUTEX_CLOCK_REALTIME,
    FUTEX_WAIT_PRIVATE | FUTEX_CLOCK_REALTIME,
    FUTEX_WAIT_BITSET_PRIVATE | FUTEX_CLOCK_REALTIME,
};

// The longest run of calls compared one after another in a leaf of the filter's tree: below it a
// comparison that halves the calls saves nothing.
constexpr std::size_t leafcalls = 3;

using filtercode = std::vector<sock_filter>;

// One statement of a filter.
constexpr sock_filter statement(std::uint16_t code, std::uint32_t value)
{
    return {code, 0, 0, value};
}

// A jump on the comparison of the value: on its truth the filter goes on iftrue instructions
// further on, and otherwise ifnot.
constexpr sock_filter jump(std::uint16_t comparison, std::uint32_t value, std::size_t iftrue,
                           std::size_t ifnot)
{
    return {static_cast<std::uint16_t>(BPF_JMP | comparison | BPF_K),
            static_cast<std::uint8_t>(iftrue), static_cast<std::uint8_t>(ifnot), value};
}

constexpr sock_filter allow = statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
constexpr sock_filter refuse = statement(BPF_RET | BPF_K, refused);

// The code of a verdict on a call, once its number is known, and how much of it there is.
struct verdictcode {
    std::array<sock_filter, 3 + std::size(ownfutexes)> code;
    std::size_t length;
};

// The verdict on a call of the number, once its number is known: it ends in a return on every
// path.
constexpr verdictcode verdict(condition when, pid_t self)
{
    switch (when) {
    case condition::none: return {{allow}, 1};
    case condition::ownprocess:
        return {{statement(BPF_LD | BPF_W | BPF_ABS, argumentat(0)),
                 jump(BPF_JEQ, static_cast<std::uint32_t>(self), 0, 1), allow, refuse},
                4};
    case condition::privatemap:
        return {{statement(BPF_LD | BPF_W | BPF_ABS, argumentat(2)),
                 jump(BPF_JSET, PROT_EXEC, 4, 0),
                 statement(BPF_LD | BPF_W | BPF_ABS, argumentat(3)),
                 statement(BPF_ALU | BPF_AND | BPF_K, mappingkind),
                 jump(BPF_JEQ, privatemapping, 0, 1), allow, refuse},
                7};
    case condition::privatefutex: {
        // The operation, compared with each allowed one in turn: a match jumps to the allowing
        // return after the refusing one.
        verdictcode found{{statement(BPF_LD | BPF_W | BPF_ABS, argumentat(1))}, 1};
        for (std::size_t at = 0; at < std::size(ownfutexes); ++at)
            found.code[found.length++] =
                jump(BPF_JEQ, ownfutexes[at], std::size(ownfutexes) - at, 0);
        found.code[found.length++] = refuse;
        found.code[found.length++] = allow;
        return found;
    }
    }
    return {{refuse}, 1};
}

// What the search of all the calls can come to at the most: each call's comparison and verdict,
// a refusal after each leaf and a comparison above each, fewer of both than there are calls. Every
// jump of the filter lands within it, so that it bounds them too.
constexpr std::size_t searchbound = []() {
    std::size_t length = 0;
    for (const allowedcall& each : allowedcalls)
        length += 1 + verdict(each.when, 0).length + 2;
    return length;
}();
static_assert(searchbound <= UINT8_MAX, "a jump of the filter's search past the reach of a jump");
static_assert(searchbound + 6 <= BPF_MAXINSNS);

// Appends the code to the filter.
void append(filtercode& filter, std::span<const sock_filter> code)
{
    filter.insert(filter.end(), code.begin(), code.end());
}

// Returns the code that finds the verdict for the call number in the accumulator among the calls,
// in order of their numbers: a balanced tree of comparisons, each halving the calls, down to leaves
// of a few calls compared in turn, so that every call's path is short and the kernel's cost of
// installing the filter, which runs it for every call number, stays small.
// NOLINTNEXTLINE(misc-no-recursion): each call halves the calls, so the depth is a few levels
filtercode search(std::span<const allowedcall> calls, pid_t self)
{
    filtercode code;
    if (calls.size() <= leafcalls) {
        for (const allowedcall& each : calls) {
            const verdictcode found = verdict(each.when, self);
            code.push_back(jump(BPF_JEQ, static_cast<std::uint32_t>(each.number), 0, found.length));
            append(code, std::span(found.code).first(found.length));
        }
        code.push_back(refuse);
        return code;
    }
    const std::size_t half = calls.size() / 2;
    const filtercode below = search(calls.first(half), self);
    code.push_back(jump(BPF_JGE, static_cast<std::uint32_t>(calls[half].number), below.size(), 0));
    append(code, below);
    append(code, search(calls.subspan(half), self));
    return code;
}

// Returns the filter that allows the calls of the list made through the build's own ABI, each as
// its condition says, and refuses every other call.
filtercode allowlist(pid_t self)
{
    filtercode filter = {
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        jump(BPF_JEQ, TIMETABLE_FILTER_ARCH, 1, 0),
        refuse,
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#ifdef TIMETABLE_FILTER_X32_BIT
        // x32 calls share the architecture value of x86-64 and set this bit of the call's number.
        // The search below would refuse them too, since no allowed number has the bit; this says
        // so first, whatever numbers the list comes to hold.
        jump(BPF_JGE, TIMETABLE_FILTER_X32_BIT, 0, 1),
        refuse,
#endif
    };
    std::array<allowedcall, std::size(allowedcalls)> sorted{};
    std::copy(std::begin(allowedcalls), std::end(allowedcalls), sorted.begin());
    std::sort(sorted.begin(), sorted.end(),
              [](const allowedcall& first, const allowedcall& second) {
                  return static_cast<std::uint32_t>(first.number) <
                         static_cast<std::uint32_t>(second.number);
              });
    append(filter, search(sorted, self));
    return filter;
}

// Installs the allow-list with the seccomp call itself, never prctl: a tool that runs the program
// under its own control and does not know that call (valgrind) answers ENOSYS, and the program then
// runs unfiltered there, instead of putting the tool's own calls under the filter. A kernel without
// seccomp filters, or one that refuses this one, leaves the process as it was.
void restrictcalls()
{
    filtercode filter = allowlist(getpid());
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the kernel's call has no other form
    syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0U, &program);
}
#endif

#if defined(__linux__)
constexpr unsigned int firstinherited = STDERR_FILENO + 1;

// Closes each descriptor above standard error that /proc/self/fd lists, read whole before any is
// closed; returns false where the list cannot be read (no /proc, no free number for the folder's
// own descriptor, or a refusal), and nothing was closed.
bool closelisted()
{
    DIR* const folder = opendir("/proc/self/fd");
    if (folder == nullptr)
        return false;
    const int own = dirfd(folder);
    std::vector<int> listed;
    for (const dirent* each = readdir(folder); each != nullptr; each = readdir(folder)) {
        int fd = 0;
        const std::string_view name(each->d_name);
        const auto [end, failed] = std::from_chars(name.data(), name.data() + name.size(), fd);
        if (failed == std::errc() && end == name.data() + name.size() && fd != own &&
            fd >= static_cast<int>(firstinherited))
            listed.push_back(fd);
    }
    closedir(folder);
    for (const int fd : listed)
        close(fd);
    return true;
}

// Closes every descriptor above standard error that the process was started with: the program
// uses none of them, and code that took the confined process over could otherwise write to a
// socket or a file that its parent left open. close_range does it in one call where the kernel has
// it (Linux 5.9); elsewhere the descriptors that /proc/self/fd lists are closed, wherever they
// stand; and where that list cannot be read, each number below the hard limit, which leaves any
// that a parent opened before it lowered the limit. A tool that runs the program under its own
// control (valgrind) keeps its own descriptors out of each.
void closeinherited()
{
#ifdef SYS_close_range
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the kernel's call has no other form
    if (syscall(SYS_close_range, firstinherited, UINT_MAX, 0U) == 0)
        return;
#endif
    if (closelisted())
        return;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    const rlim_t last = std::min<rlim_t>(limit.rlim_max, INT_MAX);
    for (rlim_t fd = firstinherited; fd < last; ++fd)
        close(static_cast<int>(fd));
}
#endif

} // namespace

void dropreadimpliesexec(char* argv[])
{
#if defined(__linux__)
    constexpr unsigned long query = 0xffffffffUL; // asks the personality without changing it
    const int persona = personality(query);
    if (persona == -1 || (persona & READ_IMPLIES_EXEC) == 0)
        return;
    if (personality(static_cast<unsigned long>(persona) & ~READ_IMPLIES_EXEC) == -1)
        return;
    // The program's own image, whatever path it was started by; its environment goes with it.
    execv("/proc/self/exe", argv);
#else
    (void)argv;
#endif
}

landlockrights handledrights(int version)
{
    landlockrights handled{0, 0, 0};
    for (int known = 0; known < newestlandlock && known < version; ++known) {
        handled.fs |= rightsbyversion[known].fs;
        handled.net |= rightsbyversion[known].net;
        handled.scoped |= rightsbyversion[known].scoped;
    }
    return handled;
}

void confine()
{
#if defined(__linux__)
    closeinherited();
    // Landlock needs no-new-privileges from a process without privileges; with it, nothing the
    // process could still execute would gain any either.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the kernel's call has no other form
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    // A crash once confined leaves no core behind: none in the working folder (a limit of 0,
    // which the process cannot raise again), and none for a handler that the kernel pipes a core
    // to whatever the limit (not dumpable, which also keeps the user's other processes from
    // tracing it).
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the kernel's call has no other form
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit nocore{0, 0};
    setrlimit(RLIMIT_CORE, &nocore);
#endif
#ifdef TIMETABLE_HAS_LANDLOCK
    restrictwithlandlock();
#endif
#if defined(__linux__) && !defined(TIMETABLE_LEAK_CHECK) && !defined(TIMETABLE_COUNTS_DIR)
    // The last step: with a limit of 0, no new descriptor of any kind can be made, whichever
    // socket family, pipe or file it would be. Only a process with CAP_SYS_RESOURCE could raise the
    // limit again.
    const rlimit none{0, 0};
    setrlimit(RLIMIT_NOFILE, &none);
#endif
#ifdef TIMETABLE_HAS_FILTER
    // The last step, for which no-new-privileges is the condition: from here on the process makes
    // only the calls of the list.
    restrictcalls();
#endif
}
