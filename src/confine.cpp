// The program's confinement once it runs, with the kernel's own unprivileged sandbox and the
// descriptor limit.
#include "confine.h"

#include <cstdint>
#include <iterator>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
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
    const landlockrights rights = handledrights(static_cast<int>(version));
    const rulesetattributes handled{rights.fs, rights.net, rights.scoped};
    // A ruleset that handles these rights and allows none of them denies them all.
    const long ruleset = createruleset(&handled, sizeof handled, 0);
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

} // namespace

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
    // Landlock needs no-new-privileges from a process without privileges; with it, nothing the
    // process could still execute would gain any either.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the kernel's call has no other form
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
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
}
