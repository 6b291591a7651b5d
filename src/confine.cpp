// The program's confinement once it runs, with the kernel's own unprivileged sandbox.
#include "confine.h"

#include <cstdint>
#include <iterator>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#if defined(__linux__) && defined(SYS_landlock_create_ruleset) &&                                  \
    defined(SYS_landlock_restrict_self)
#define TIMETABLE_HAS_LANDLOCK 1 // NOLINT(cppcoreguidelines-macro-usage): it guards code
#if __has_include(<linux/landlock.h>)
#include <linux/landlock.h>
#endif
#endif

// AddressSanitizer's leak check reads /proc as the program exits, so a build with it may still
// read there.
#ifdef __SANITIZE_ADDRESS__
#define TIMETABLE_LEAK_CHECK 1 // NOLINT(cppcoreguidelines-macro-usage): it guards code
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TIMETABLE_LEAK_CHECK 1 // NOLINT(cppcoreguidelines-macro-usage): it guards code
#endif
#endif

namespace {

// The rights that each Landlock ABI version brought, as the kernel numbers them. They are written
// out here so that the build works where linux/landlock.h lacks the newer names.
struct landlockrights {
    std::uint64_t fs;     // file system actions
    std::uint64_t net;    // TCP bind and connect
    std::uint64_t scoped; // what may not reach outside the domain
};

constexpr std::uint64_t fsrefer = 1ULL << 13;
constexpr std::uint64_t fstruncate = 1ULL << 14;
constexpr std::uint64_t fsioctldev = 1ULL << 15;

constexpr landlockrights rightsbyversion[] = {
    {(1ULL << 13) - 1, 0, 0}, // 1: execute, write, read, read and remove folders, remove, make
    {fsrefer, 0, 0},          // 2: link or rename into another folder
    {fstruncate, 0, 0},       // 3: truncate
    {0, 0x3, 0},              // 4: bind and connect TCP ports
    {fsioctldev, 0, 0},       // 5: ioctl on devices opened from now on
    {0, 0, 0x3},              // 6: connect to abstract UNIX sockets, send signals
};
constexpr int knownversions = static_cast<int>(std::size(rightsbyversion));

#ifdef LANDLOCK_ACCESS_FS_REFER
static_assert(fsrefer == LANDLOCK_ACCESS_FS_REFER);
#endif
#ifdef LANDLOCK_ACCESS_FS_TRUNCATE
static_assert(fstruncate == LANDLOCK_ACCESS_FS_TRUNCATE);
#endif
#ifdef LANDLOCK_ACCESS_FS_IOCTL_DEV
static_assert(fsioctldev == LANDLOCK_ACCESS_FS_IOCTL_DEV);
#endif

// The ruleset's attributes as the newest kernels read them; an older kernel accepts the larger
// size as long as the fields it does not know are zero.
struct rulesetattributes {
    std::uint64_t fs = 0;
    std::uint64_t net = 0;
    std::uint64_t scoped = 0;
};

constexpr unsigned int askversion = 1U << 0;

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

// Lets the ruleset grant these of its rights beneath the folder.
void allowbeneath(long ruleset, const char* folder, std::uint64_t rights)
{
    pathbeneath rule{rights, open(folder, O_PATH | O_CLOEXEC)};
    if (rule.parentfd < 0)
        return;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the kernel's call has no other form
    syscall(SYS_landlock_add_rule, ruleset, rulepathbeneath, &rule, 0);
    close(rule.parentfd);
}
#endif

} // namespace

int confine()
{
#ifdef TIMETABLE_HAS_LANDLOCK
    // Landlock needs no-new-privileges from a process without privileges; with it, nothing the
    // process could still execute would gain any either.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the kernel's call has no other form
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return 0;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the kernel's call has no other form
    const long version = syscall(SYS_landlock_create_ruleset, nullptr, 0, askversion);
    if (version < 1)
        return 0;
    rulesetattributes handled;
    for (int known = 0; known < knownversions && known < version; ++known) {
        handled.fs |= rightsbyversion[known].fs;
        handled.net |= rightsbyversion[known].net;
        handled.scoped |= rightsbyversion[known].scoped;
    }
    // A ruleset that handles these rights and allows none of them denies them all.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the kernel's call has no other form
    const long ruleset = syscall(SYS_landlock_create_ruleset, &handled, sizeof handled, 0);
    if (ruleset < 0)
        return 0;
#ifdef TIMETABLE_LEAK_CHECK
    allowbeneath(ruleset, "/proc", fsreadfile | fsreaddir);
#endif
#ifdef TIMETABLE_COUNTS_DIR
    // A build that counts its coverage writes the counts beneath its build folder as it exits.
    allowbeneath(ruleset, TIMETABLE_COUNTS_DIR,
                 handled.fs &
                     (fsreadfile | fswritefile | fsreaddir | fsmakereg | fsmakedir | fstruncate));
#endif
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the kernel's call has no other form
    const long restricted = syscall(SYS_landlock_restrict_self, ruleset, 0);
    close(static_cast<int>(ruleset));
    if (restricted != 0)
        return 0;
    return static_cast<int>(version);
#else
    return 0;
#endif
}
