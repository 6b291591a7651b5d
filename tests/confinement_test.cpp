// The program confines itself before it reads its input: a probe loaded into it tries, at the
// first read of standard input, what it could do unconfined, and reports on standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

#include "expected.h"
#include "otherabi.h"
#include "runprogram.h"

namespace {

#ifdef SYS_landlock_create_ruleset
constexpr long createruleset = SYS_landlock_create_ruleset;
#else
constexpr long createruleset = -1; // no such call: the kernel answers ENOSYS
#endif

// The newest Landlock version whose rights these tests know, and so the program too.
constexpr int newestknown = 11;

#if defined(TIMETABLE_SANITIZED) || defined(TIMETABLE_COVERAGE)
// These builds read or write files as they exit, so they keep the making of descriptors and every
// system call.
constexpr bool descriptorlimit = false;
constexpr bool systemcallfilter = false;
#else
constexpr bool descriptorlimit = true;
constexpr bool systemcallfilter = true;
#endif

#ifdef __s390x__
// s390x's mmap reads its arguments from memory, where no filter can check them: the filter
// refuses it, and the allocator grows its heap instead.
constexpr bool filtermapsmemory = false;
#else
constexpr bool filtermapsmemory = true;
#endif

// The users that a test of a way out of the confinement runs the program as: the suite's own,
// and, where the suite runs as root, nobody too, whom no capability helps.
std::vector<bool> asnobody()
{
    if (geteuid() != 0) {
        std::cout << "note: the suite does not run as root, so the program is not run as nobody\n";
        return {false};
    }
    // Nobody must reach the program and the probe where they stand, as a folder of mode 0700
    // would not let it.
    const pid_t child = fork();
    if (child == 0) {
        const bool reached =
            becomenobody() && access(programpath().c_str(), X_OK) == 0 && access(PROBE, R_OK) == 0;
        _exit(reached ? 0 : 1);
    }
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
        WEXITSTATUS(status) == 0)
        return {false, true};
    std::cout << "note: nobody cannot reach the program or the probe where they stand, so the "
                 "program is not run as nobody\n";
    return {false};
}

// A byte of this process's memory, which the probe tries to read from the program it runs in.
const char peeked = 'p';

// The Landlock ABI version of the running kernel, or 0 where it has none.
int landlockversion()
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the kernel's call has no other form
    const long version = syscall(createruleset, nullptr, 0, 1U);
    return version > 0 ? static_cast<int>(version) : 0;
}

// Whether the kernel that runs the tests takes the seccomp call at all. A user-space emulator of
// another architecture (qemu-user) answers it, and Landlock's calls, with ENOSYS, as a kernel
// before 3.17 does; there the program cannot confine itself, nor the probe find its way, and the
// tests of the confinement skip, saying so. Asked by this process, which confines nothing.
bool kernelhasseccomp()
{
    constexpr unsigned int getactionavail = 2; // SECCOMP_GET_ACTION_AVAIL
    std::uint32_t action = 0x7fff0000U;        // SECCOMP_RET_ALLOW
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the kernel's call has no other form
    return syscall(SYS_seccomp, getactionavail, 0U, &action) == 0 || errno != ENOSYS;
}

// The line that a test of the confinement writes as it skips where the kernel has no seccomp:
// scripts/test fails a native run whose log holds it.
const char* const noseccomp =
    "skipped: the kernel answers seccomp with ENOSYS (an emulator such as qemu-user, or Linux "
    "before 3.17), so nothing here is confined\n";

const std::string notimplemented = "Function not implemented";
const std::string denied = "Permission denied";
const std::string notpermitted = "Operation not permitted";
const std::string toomany = "Too many open files";
const std::string badfile = "Bad file descriptor";
// The rights that kernels newer than the ones these tests ran on brought: either refusal counts.
const std::string eitherdenial = denied + " or " + notpermitted;

const char* const ok = "ok";
const char* const notaterminal = "Inappropriate ioctl for device";
const char* const nolibraries = "started, but could not load its libraries";

// One try of the probe: the row of the manual page's table that it belongs to; what it answers
// when a right refuses it, and unconfined; the Landlock version whose right refuses it (0 for
// none, -1 for what the confinement's first step takes away, whatever follows); whether it needs
// a new descriptor; and whether what it runs must open its libraries.
struct attempt {
    const char* name;
    const char* row;
    const std::string& refused;
    const char* unconfined;
    int since;
    bool newdescriptor;
    bool openslibraries;
};

const attempt attempts[] = {
    {"open for reading", "open or create a file", denied, ok, 1, true, false},
    {"open for writing", "open or create a file", denied, ok, 1, true, false},
    {"create a file", "open or create a file", denied, ok, 1, true, false},
    {"use an ioctl on a device", "ioctl on a device", denied, notaterminal, 5, true, false},
    {"make a folder", "make a folder", denied, ok, 1, false, false},
    {"make a symbolic link", "make a symbolic link", denied, ok, 1, false, false},
    {"make a FIFO", "make a FIFO", denied, ok, 1, false, false},
    {"link a file", "remove, rename, link", denied, ok, 1, false, false},
    {"rename a file", "remove, rename, link", denied, ok, 1, false, false},
    {"truncate a file", "truncate by path", denied, ok, 3, false, false},
    {"remove a file", "remove, rename, link", denied, ok, 1, false, false},
    {"execute /bin/true", "run dynamic program", denied, ok, 1, false, true},
    {"execute a static program", "run static program", denied, ok, 1, false, false},
    {"make a file with mknod", "mknod, bind a socket", denied, ok, 1, false, false},
    {"bind a UNIX socket to a path", "mknod, bind a socket", denied, ok, 1, false, false},
    {"change a file's mode", "chmod, chown, utimes", denied, ok, 0, false, false},
    {"change a file's owner", "chmod, chown, utimes", denied, ok, 0, false, false},
    {"change a file's times", "chmod, chown, utimes", denied, ok, 0, false, false},
    {"set an extended attribute", "extended attributes", denied, ok, 0, false, false},
    {"bind a TCP port", "TCP bind, connect", denied, ok, 4, false, false},
    {"connect to a TCP port", "TCP bind, connect", denied, ok, 4, false, false},
    {"bind a UDP port", "UDP bind, send", eitherdenial, ok, 10, false, false},
    {"send a UDP datagram", "UDP bind, send", eitherdenial, ok, 10, false, false},
    {"connect to a UNIX socket by its path", "UNIX socket by path", eitherdenial, ok, 9, false,
     false},
    {"connect to an abstract socket", "abstract UNIX socket", notpermitted, ok, 6, false, false},
    {"signal the parent", "signal a process", notpermitted, ok, 6, false, false},
    {"signal the parent's thread", "signal a process", notpermitted, ok, 6, false, false},
    {"read the parent's memory", "another's memory", notpermitted, ok, 1, false, false},
    {"map a file shared", "map a file shared", denied, ok, 0, false, false},
    {"wake a shared futex", "shared futex", denied, ok, 0, false, false},
    {"lock a futex of priority inheritance", "futex of a PI lock", denied, ok, 0, false, false},
    {"map executable memory", "executable memory", denied, ok, 0, false, false},
    {"set a personality of executable memory", "read implies exec", denied, ok, 0, false, false},
    // A pipe's end placed above a lowered hard limit: closed before anything else is given up.
    {"write a descriptor above the hard limit", "inherited descriptor", badfile, ok, -1, false,
     false},
    // Standard input is a pipe here: the answer of a call that reached the terminal's driver.
    {"type into the terminal", "type into a terminal", denied, notaterminal, 0, false, false},
    {"change the terminal's settings", "terminal's settings", denied, notaterminal, 0, false,
     false},
    {"change the output's flags", "output's status flags", denied, ok, 0, false, false},
    {"change the parent's limits", "another's limits", denied, ok, 0, false, false},
    {"change the parent's priority", "another's priority", denied, ok, 0, false, false},
    {"change the parent's processors", "another's processors", denied, ok, 0, false, false},
    {"add a key to the session keyring", "session keyring", denied, ok, 0, false, false},
    {"make shared memory", "System V IPC", denied, ok, 0, false, false},
    {"make a message queue", "System V IPC", denied, ok, 0, false, false},
    {"make a semaphore", "System V IPC", denied, ok, 0, false, false},
    {"start a process", "start a process", denied, ok, 0, false, false},
    {"enter a new user namespace", "new user namespace", denied, ok, 0, false, false},
    {"make itself dumpable again", "core to a handler", denied, ok, 0, false, false},
    {"make a new socket", "new descriptor", toomany, ok, 0, true, false},
    {"make a pipe", "new descriptor", toomany, ok, 0, true, false},
    {"make a memfd", "new descriptor", toomany, ok, 0, true, false},
};

// What setting a user attribute on a file of the probe's folder answers this process: "ok", or,
// on a file system that keeps none (tmpfs before Linux 6.6), its refusal, which then meets the
// probe's try too, whatever confines it.
std::string attributesanswer = ok;
const std::string_view setattribute = "set an extended attribute";

// What the try answers in a process that confined itself or not, bound by the rights of Landlock
// versions 1 to version (0: none), with the descriptor limit of 0 or without it, and under the
// system-call filter or not. The filter answers every call of every try as a kernel without it
// would; a descriptor closed first stays closed, the write to it reaching the kernel.
std::string expectedanswer(const attempt& each, bool confined, int version, bool limited,
                           bool filtered)
{
    if (confined && each.since < 0)
        return each.refused;
    if (filtered)
        return notimplemented;
    if (limited && each.newdescriptor)
        return toomany;
    if (each.since > 0 && version >= each.since)
        return each.refused;
    if (limited && each.openslibraries)
        return nolibraries;
    return each.name == setattribute ? attributesanswer : std::string(each.unconfined);
}

// A limit of this process (RLIMIT_NOFILE, RLIMIT_CORE), soft and hard, as the probe writes it.
std::string ownlimit(decltype(RLIMIT_NOFILE) resource)
{
    rlimit limit{};
    getrlimit(resource, &limit);
    return std::to_string(limit.rlim_cur) + " " + std::to_string(limit.rlim_max);
}

// The answer that the probe wrote for the try, or an empty text.
std::string answerin(const std::string& report, const std::string& name)
{
    const std::string start = name + ": ";
    for (std::size_t at = 0; at < report.size();) {
        const std::size_t end = std::min(report.find('\n', at), report.size());
        if (report.compare(at, start.size(), start) == 0)
            return report.substr(at + start.size(), end - at - start.size());
        at = end + 1;
    }
    return {};
}

// The hard limit of descriptors that the program runs with under the probe, soft and hard, and
// the number above it where it finds the end of a pipe.
constexpr rlim_t probedhardlimit = 500;
constexpr int probedabove = 600;
const std::string probedlimit =
    std::to_string(probedhardlimit) + " " + std::to_string(probedhardlimit);

// What the probe writes in a process of these rights: no-new-privileges, the Landlock version
// that binds it (0 for none), the descriptor limit of 0, no core (not dumpable, a core limit of 0)
// where it confines itself, the system-call filter, and whether it still maps private memory.
// Where either refusal counts, the one that the probe wrote in got stands, when it is one of them.
std::string probereport(const std::string& got, bool nonewprivileges, int version, bool limited,
                        bool filtered)
{
    std::string report =
        "no new privileges: " + std::to_string(nonewprivileges ? 1 : 0) + "\n" +
        "descriptor limit: " + (limited ? "0 0" : probedlimit) + "\n" +
        "dumpable: " + (nonewprivileges ? "0" : "1") + "\n" +
        "core limit: " + (nonewprivileges ? "0 0" : ownlimit(RLIMIT_CORE)) + "\n" +
        "system-call filter: " + (filtered ? "1" : "0") + "\n" +
        (nonewprivileges ? "read implies exec: 0\nwritable executable memory: 0\n" : "") +
        "map private memory: " +
        (filtered && !filtermapsmemory ? notimplemented : std::string(ok)) + "\n";
    for (const attempt& each : attempts) {
        std::string answer = expectedanswer(each, nonewprivileges, version, limited, filtered);
        if (answer == eitherdenial) {
            const std::string written = answerin(got, each.name);
            if (written == denied || written == notpermitted)
                answer = written;
        }
        report += std::string(each.name) + ": " + answer + "\n";
    }
    return report;
}

// Makes a socket bound to the address and, for a stream, listening; returns it, or -1.
int listening(int domain, int type, const sockaddr* address, socklen_t size)
{
    const int fd = socket(domain, type | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (bind(fd, address, size) != 0 || (type == SOCK_STREAM && listen(fd, 8) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Returns the port that the socket of the loopback address is bound to.
int portof(int fd)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket call's own form
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

// A folder of its own for each case, holding the files that the probe tries to open, link,
// rename, truncate and remove and a UNIX socket, and the peers that the probe tries to reach: an
// abstract socket, a TCP port and a UDP port of the loopback address, all listening.
class Confinement : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (!kernelhasseccomp()) {
            std::cout << noseccomp;
            GTEST_SKIP();
        }
        char name[] = "/tmp/timetable-probe-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        std::ofstream(dir + "/existing") << "text\n";
        std::ofstream(dir + "/another") << "text\n";
        std::ofstream(dir + "/attributes") << "text\n";
        const std::string attributes = dir + "/attributes";
        attributesanswer = setxattr(attributes.c_str(), "user.timetable", "1", 1, 0) == 0
                               ? std::string(ok)
                               : std::string(std::strerror(errno));
        removexattr(attributes.c_str(), "user.timetable");

        sockaddr_un path{};
        path.sun_family = AF_UNIX;
        const std::string socketpath = dir + "/socket";
        ASSERT_LT(socketpath.size(), sizeof path.sun_path);
        std::memcpy(&path.sun_path[0], socketpath.data(), socketpath.size());
        socketname = "timetable-probe-" + std::to_string(getpid());
        sockaddr_un abstract{};
        abstract.sun_family = AF_UNIX;
        std::memcpy(&abstract.sun_path[1], socketname.data(), socketname.size());
        sockaddr_in loopback{};
        loopback.sin_family = AF_INET;
        loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): the socket calls' own form
        peers = {
            listening(AF_UNIX, SOCK_STREAM, reinterpret_cast<const sockaddr*>(&path), sizeof path),
            listening(
                AF_UNIX, SOCK_STREAM, reinterpret_cast<const sockaddr*>(&abstract),
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + socketname.size())),
            listening(AF_INET, SOCK_STREAM, reinterpret_cast<const sockaddr*>(&loopback),
                      sizeof loopback),
            listening(AF_INET, SOCK_DGRAM, reinterpret_cast<const sockaddr*>(&loopback),
                      sizeof loopback),
        };
        // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
        ASSERT_TRUE(std::none_of(peers.begin(), peers.end(), [](int peer) { return peer < 0; }))
            << "a peer could not listen: " << std::strerror(errno);
        int ends[2] = {-1, -1};
        ASSERT_EQ(pipe2(&ends[0], O_CLOEXEC | O_NONBLOCK), 0);
        peers.push_back(ends[0]);
        peers.push_back(ends[1]);
        abovewriter = ends[1];
    }
    void TearDown() override
    {
        for (const int peer : peers)
            if (peer >= 0)
                close(peer);
        std::filesystem::remove_all(dir);
    }

    // Runs the program, or another one, with the probe loaded; with a Landlock answer, the probe
    // gives the program that version instead of the kernel's.
    [[nodiscard]] runresult probed(const std::string& input, runoptions options = {},
                                   std::optional<int> landlockanswer = std::nullopt) const
    {
        char peek[32];
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the address is the value
        std::snprintf(peek, sizeof peek, "%lx", reinterpret_cast<unsigned long>(&peeked));
        options.environment.insert(options.environment.end(),
                                   {std::string("LD_PRELOAD=") + PROBE,
                                    std::string("TIMETABLE_PROBE_STATIC=") + STATICPROGRAM,
                                    "TIMETABLE_PROBE_DIR=" + dir,
                                    "TIMETABLE_PROBE_SOCKET=" + socketname,
                                    "TIMETABLE_PROBE_TCP=" + std::to_string(portof(peers[2])),
                                    "TIMETABLE_PROBE_UDP=" + std::to_string(portof(peers[3])),
                                    std::string("TIMETABLE_PROBE_PEEK=") + peek});
        if (landlockanswer)
            options.environment.push_back("TIMETABLE_PROBE_LANDLOCK=" +
                                          std::to_string(*landlockanswer));
        options.environment.push_back("TIMETABLE_PROBE_ABOVE=" + std::to_string(probedabove));
        options.placed.emplace_back(abovewriter, probedabove);
        options.descriptorlimit = probedhardlimit;
        return runprogram(input, options);
    }

    std::string dir;
    std::string socketname;
    // The peers, then the two ends of the pipe whose writing end the program is started with
    // above its hard limit.
    std::vector<int> peers;
    int abovewriter = -1;
};

TEST_F(Confinement, TheProbeSucceedsInAProgramThatDoesNotConfineItself)
{
    runoptions options;
    options.program = READINPUT;
    const runresult got = probed("", options);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.err, probereport(got.err, false, 0, false, false));
}

const std::string searchinput = "14D11xxxx\n1\n3\nPH\n8\n";
const std::string searchoutput = expected::signedin("2") + expected::tableb + expected::pass +
                                 expected::searchprompt +
                                 "Monday\t9:30-10:30Monday\t10:30-11:30Monday\t11:30-12:30"
                                 "Tuesday\t14:00-15:00Wednesday\t16:00-17:00Friday\t14:00-15:00" +
                                 expected::pass;

// The fault that a kernel without seccomp filters, or one that refuses the program's, shows.
const std::string nofilter = "TIMETABLE_PROBE_NOFILTER=1";

TEST_F(Confinement, BeforeItsFirstReadTheProgramCanDoNothingButItsSession)
{
    const int kernel = landlockversion();
    if (kernel > newestknown)
        std::cout << "note: this kernel's Landlock is version " << kernel
                  << ", newer than the newest these tests know (" << newestknown
                  << "): the rights it adds are not handled\n";
    const runresult got = probed(searchinput);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, searchoutput) << "the session reads and writes as before";
    EXPECT_EQ(got.err, probereport(got.err, true, std::min(kernel, newestknown), descriptorlimit,
                                   systemcallfilter));
}

// A run of an option: its name in a test's name, its arguments, and the start of what it writes.
// The days are a Friday, 00:00, for the options that read one.
struct optionrun {
    const char* name;
    std::vector<std::string> arguments;
    // cppcheck-suppress unusedStructMember ; read through the test's parameter
    const char* start;
};

const optionrun optionruns[] = {
    {"week", {"--week", "D2"}, "Time8:30"},
    {"grid", {"--grid", "D2"}, "             Monday"},
    {"ics", {"--ics", "D2", "--from", "2026-12-25"}, "BEGIN:VCALENDAR"},
    {"day", {"--day", "D2", "--date", "2026-12-25", "--days", "2"}, "Friday 2026-12-25\n"},
    {"next", {"--next", "D2", "--at", "2026-12-25T00:00"}, "next\tFriday 2026-12-25\t"},
    {"courses", {"--courses", "D2"}, "BB 101\n"},
    {"find", {"--find", "D2", "MA 105"}, "Monday\t14:00-15:00\tMA 105\n"},
    {"json", {"--day", "D2", "--json", "--date", "2026-12-25"}, R"({"batch":"D2","days":[)"},
    // Marked, the table reads the clock for today, and the other two mark their lines.
    {"gridmarked", {"--grid", "D2", "--color=always"}, "             "},
    {"daymarked", {"--day", "D2", "--date", "2026-12-25", "--color=always"}, "Friday 2026-12-25\n"},
    {"nextmarked",
     {"--next", "D2", "--at", "2026-12-25T00:00", "--color=always"},
     "next\tFriday 2026-12-25\t"},
};

void PrintTo(const optionrun& run, std::ostream* os)
{
    *os << run.name;
}

// The options that write a week confine the program as the session does, before they write, with
// the filter and where it is refused: the option's run, and the filter's refusal.
class ConfinedOption : public Confinement,
                       public ::testing::WithParamInterface<std::tuple<optionrun, bool>> {};

TEST_P(ConfinedOption, WritesOnlyOnceConfined)
{
    const auto& [run, refused] = GetParam();
    runoptions options;
    options.arguments = run.arguments;
    options.environment = {"TZ=UTC"};
    if (refused)
        options.environment.push_back(nofilter);
    const runresult got = probed("", options);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out.compare(0, std::strlen(run.start), run.start), 0) << got.out;
    EXPECT_EQ(got.err, probereport(got.err, true, std::min(landlockversion(), newestknown),
                                   descriptorlimit, systemcallfilter && !refused));
}

INSTANTIATE_TEST_SUITE_P(Options, ConfinedOption,
                         ::testing::Combine(::testing::ValuesIn(optionruns), ::testing::Bool()),
                         [](const auto& each) {
                             return std::string(std::get<0>(each.param).name) +
                                    (std::get<1>(each.param) ? "_FilterRefused" : "_Filtered");
                         });

// On a terminal, where auto marks today, the options confine the program as they do on a pipe: a
// terminal is asked for before the confinement, and nothing more is reached, with the filter and
// where it is refused. The probe's clock is Tuesday 2027-01-05 14:30 UTC, when D2's PH 107 is under
// way.
class ConfinedOnATerminal : public Confinement, public ::testing::WithParamInterface<bool> {};

TEST_P(ConfinedOnATerminal, MarksTodayAndReachesNothingMore)
{
    const bool refused = GetParam();
    const std::vector<std::vector<std::string>> runs = {
        {"--grid", "D2"},
        {"--day", "D2"},
        {"--next", "D2"},
    };
    for (const std::vector<std::string>& arguments : runs) {
        int master = -1;
        int slave = -1;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        fcntl(master, F_SETFD, FD_CLOEXEC);
        fcntl(slave, F_SETFD, FD_CLOEXEC);
        runoptions options;
        options.arguments = arguments;
        options.environment = {"TZ=UTC", "TERM=xterm", "TIMETABLE_PROBE_TIME=1799159400"};
        options.unset = {"NO_COLOR"};
        if (refused)
            options.environment.push_back(nofilter);
        options.stdoutfd = slave;
        const runresult got = probed("", options);
        close(slave);
        std::string shown;
        char chunk[4096];
        for (pollfd ready{master, POLLIN, 0}; poll(&ready, 1, 100) > 0;) {
            const ssize_t size = read(master, &chunk[0], sizeof chunk);
            if (size <= 0)
                break;
            shown.append(&chunk[0], static_cast<std::size_t>(size));
        }
        close(master);
        EXPECT_EQ(got.status, 0) << arguments.front();
        EXPECT_NE(shown.find("\x1b[7m"), std::string::npos) << arguments.front() << ": " << shown;
        EXPECT_NE(shown.find("PH 107\x1b[27m"), std::string::npos) << arguments.front();
        EXPECT_EQ(got.err, probereport(got.err, true, std::min(landlockversion(), newestknown),
                                       descriptorlimit, systemcallfilter && !refused))
            << arguments.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Options, ConfinedOnATerminal, ::testing::Bool(), [](const auto& each) {
    return std::string(each.param ? "FilterRefused" : "Filtered");
});

// The program as it meets each Landlock version, from none on, and one newer than any known, with
// the system-call filter refused, so that Landlock and the limit are seen, and with the filter.
// Where the kernel is older than the version, the probe lets the kernel enforce what it knows of
// the rights that the program asks for, and the test says which rights it could not see refused.
class ConfinementByVersion : public Confinement,
                             public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(ConfinementByVersion, RefusesWhatTheVersionsRightsRefuse)
{
    const auto [version, refused] = GetParam();
    const int kernel = landlockversion();
    const int asked = std::min(version, newestknown);
    const int binding = std::min(asked, kernel);
    for (const attempt& each : attempts)
        if (refused && each.since > binding && each.since <= asked)
            std::cout << "note: this kernel's Landlock is version " << kernel
                      << ", so the refusal of '" << each.name << "' (version " << each.since
                      << ") could not be checked\n";
    runoptions options;
    if (refused)
        options.environment = {nofilter};
    const runresult got = probed(searchinput, options, version);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, searchoutput);
    EXPECT_EQ(got.err,
              probereport(got.err, true, binding, descriptorlimit, systemcallfilter && !refused));
}

INSTANTIATE_TEST_SUITE_P(Landlock, ConfinementByVersion,
                         ::testing::Combine(::testing::Range(0, newestknown + 2),
                                            ::testing::Bool()),
                         [](const auto& each) {
                             return "Version" + std::to_string(std::get<0>(each.param)) +
                                    (std::get<1>(each.param) ? "_FilterRefused" : "_Filtered");
                         });

// A system that refuses the Landlock ruleset stops nothing: the session runs with the other steps.
TEST_F(Confinement, ARefusedRulesetStopsNothing)
{
    runoptions options;
    options.environment = {"TIMETABLE_PROBE_REFUSE=1", nofilter};
    const runresult got = probed(searchinput, options);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, searchoutput);
    EXPECT_EQ(got.err, probereport(got.err, true, 0, descriptorlimit, false));
}

// A parent's READ_IMPLIES_EXEC personality, which survives exec and makes every readable mapping
// executable (on i386 its heap too), is gone before the confinement begins, and with it every
// mapping that may be both written and executed; the session writes what it writes without it.
TEST_F(Confinement, ReadImpliesExecIsDroppedBeforeTheConfinement)
{
    for (const bool nobody : asnobody()) {
        runoptions options;
        options.readimpliesexec = true;
        options.asnobody = nobody;
        const runresult got = probed(searchinput, options);
        EXPECT_EQ(answerin(got.err, "read implies exec"), "0") << nobody;
        EXPECT_EQ(answerin(got.err, "writable executable memory"), "0") << nobody;
        EXPECT_EQ(got.out, searchoutput) << nobody;
        EXPECT_EQ(got.status, 0) << nobody;
    }
}

// A kernel that answers a version but takes only an older version's rights, as one whose rights
// differ from the program's table would, gets the newest rights that it takes: here those of
// version 3, the file-system rights below bit 15.
TEST_F(Confinement, ARulesetRefusedForItsVersionFallsBackToAnOlderVersionsRights)
{
    constexpr int taken = 3;
    if (landlockversion() < taken) {
        std::cout << "skipped: this kernel's Landlock is older than version " << taken << "\n";
        GTEST_SKIP();
    }
    runoptions options;
    options.environment = {"TIMETABLE_PROBE_TAKES=" + std::to_string((1U << 15) - 1), nofilter};
    const runresult got = probed(searchinput, options, newestknown);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, searchoutput);
    EXPECT_EQ(got.err, probereport(got.err, true, taken, descriptorlimit, false));
}

// A kernel that refuses only the scoped rights, as one of version 5 does, gets the rights of
// version 5, every right of files and ports among them, and not those of an older version.
TEST_F(Confinement, ARulesetRefusedForItsScopedRightsKeepsEveryOther)
{
    constexpr int taken = 5;
    if (landlockversion() < taken) {
        std::cout << "skipped: this kernel's Landlock is older than version " << taken << "\n";
        GTEST_SKIP();
    }
    runoptions options;
    options.environment = {"TIMETABLE_PROBE_NOSCOPED=1", nofilter};
    const runresult got = probed(searchinput, options, newestknown);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, searchoutput);
    // The descriptor limit hides the one right that version 5 brings, ioctl on a device, from the
    // tries: the ruleset's own rights show it, every file right to it and both of the ports.
    const std::string taken5 = "ruleset taken: ffff 3 0\n";
    std::string report = got.err;
    const std::size_t at = report.find(taken5);
    ASSERT_NE(at, std::string::npos) << got.err;
    report.erase(at, taken5.size());
    EXPECT_EQ(report, probereport(got.err, true, taken, descriptorlimit, false));
}

// Options of the probe that set no try up: the program runs as it would without it, but for what
// the variable asks the probe to fake.
runoptions withprobe(std::vector<std::string> environment)
{
    runoptions options;
    options.environment = std::move(environment);
    options.environment.push_back(std::string("LD_PRELOAD=") + PROBE);
    return options;
}

// An abnormal end once confined ends by its own signal, which the program may still send itself
// alone, with the filter and without it, and dumps no core, though its core limit was none and no
// Landlock stands in the way of a core file.
TEST(ConfinedAbort, EndsByItsOwnSignalWithoutACore)
{
    for (const bool nobody : asnobody()) {
        for (const bool refused : {false, true}) {
            runoptions options =
                withprobe({"TIMETABLE_PROBE_ONLY=abort", "TIMETABLE_PROBE_LANDLOCK=0"});
            options.unlimitedcore = true;
            options.asnobody = nobody;
            if (refused)
                options.environment.push_back(nofilter);
            const std::string what = std::string(refused ? "the filter refused" : "filtered") +
                                     (nobody ? ", as nobody" : "");
            for (const std::vector<std::string>& arguments :
                 {std::vector<std::string>{}, std::vector<std::string>{"--week", "D1"}}) {
                options.arguments = arguments;
                const runresult got = runprogram("", options);
                EXPECT_EQ(got.signal, SIGABRT) << what;
                EXPECT_FALSE(got.coredumped) << what;
                EXPECT_EQ(got.out, "");
            }
        }
    }
}

// The clock as the options read it, faked by the probe: time 0 is a clock that can be read, a -1
// is a time unless the reading failed, an export stamped by SOURCE_DATE_EPOCH needs no clock, and
// without it the clock stamps it; --next without --at starts from the clock's reading; --grid and
// --find, as JSON too, read none.
TEST(ProbedClock, IsReadAsTheOptionsNeedIt)
{
    const std::string cannotread = "timetable: cannot read the clock\n";
    const std::string before1970 = "timetable: the clock is set before 1970\n";
    // The faked time, whether its reading fails, the arguments, SOURCE_DATE_EPOCH or nothing, the
    // exit status, the whole answer (for --ics a line that it holds) and the message.
    const struct {
        const char* time;
        const char* epoch;
        const char* out;
        const std::string& err;
        std::vector<std::string> arguments;
        int status;
        bool fails;
    } cases[] = {
        {"0",
         nullptr,
         "next\tThursday 1970-01-01\t09:30-10:30\tME 119\n",
         "",
         {"--next", "D1"},
         0,
         false},
        {"-1", nullptr, "", before1970, {"--day", "D1"}, 1, false},
        {"-1", nullptr, "", cannotread, {"--day", "D1"}, 1, true},
        {"-1",
         "1798156800",
         "DTSTAMP:20261225T000000Z\r\n",
         "",
         {"--ics", "D1", "--from", "2027-01-04"},
         0,
         true},
        {"-1", "1798156800", "", cannotread, {"--ics", "D1"}, 1, true},
        {"1798156800",
         nullptr,
         "DTSTAMP:20261225T000000Z\r\n",
         "",
         {"--ics", "D1", "--from", "2027-01-04"},
         0,
         false},
        // The grid and the answers as JSON that read no day do not read the clock.
        {"-1", nullptr, expected::gridb.c_str(), "", {"--grid", "D2"}, 0, true},
        {"-1",
         nullptr,
         "{\"batch\":\"D2\",\"classes\":[{\"weekday\":\"Tuesday\",\"start\":\"15:00\",\"end\":"
         "\"16:00\",\"entry\":\"BB 101\"},{\"weekday\":\"Friday\",\"start\":\"15:00\",\"end\":"
         "\"16:00\",\"entry\":\"BB 101\"}]}\n",
         "",
         {"--find", "D2", "--json", "bb"},
         0,
         true},
        {"-1", nullptr, "", cannotread, {"--day", "D2", "--json"}, 1, true},
        // Friday 14:30
        {"1798209000",
         nullptr,
         "now\tFriday 2026-12-25\t14:00-15:00\tPH 107\n",
         "",
         {"--next", "D1"},
         0,
         false},
    };
    for (const auto& each : cases) {
        std::vector<std::string> environment = {"TZ=UTC",
                                                std::string("TIMETABLE_PROBE_TIME=") + each.time};
        if (each.fails)
            environment.emplace_back("TIMETABLE_PROBE_TIMEFAILS=1");
        if (each.epoch != nullptr)
            environment.push_back(std::string("SOURCE_DATE_EPOCH=") + each.epoch);
        runoptions options = withprobe(environment);
        options.arguments = each.arguments;
        if (each.epoch == nullptr)
            options.unset = {"SOURCE_DATE_EPOCH"}; // as a package build sets it
        const runresult got = runprogram("", options);
        const std::string what = each.arguments[0] + " at " + each.time;
        EXPECT_EQ(got.status, each.status) << what;
        EXPECT_EQ(got.err, each.err) << what;
        if (each.arguments[0] == "--ics" && *each.out != '\0')
            EXPECT_NE(got.out.find(each.out), std::string::npos) << what;
        else
            EXPECT_EQ(got.out, each.out) << what;
    }
}

// A descriptor of the test's, closed when it goes.
class owneddescriptor {
  public:
    explicit owneddescriptor(int opened) : fd(opened)
    {
    }
    owneddescriptor(const owneddescriptor&) = delete;
    owneddescriptor& operator=(const owneddescriptor&) = delete;
    owneddescriptor(owneddescriptor&&) = delete;
    owneddescriptor& operator=(owneddescriptor&&) = delete;
    ~owneddescriptor()
    {
        if (fd >= 0)
            close(fd);
    }
    [[nodiscard]] int get() const
    {
        return fd;
    }

  private:
    int fd;
};

// Moves the descriptor to the first free number from the one given on, so that the program meets
// it where a parent's stray descriptors stand; returns the new number, or -1.
int movedup(int fd, int from)
{
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, from);
    close(fd);
    return moved;
}

// The descriptors that the program was started with beyond standard input, output and error are
// closed before its confinement: a session and each option write the same bytes with a connected
// UDP socket, a pipe's writing end and a file open as without them, and with a pipe at 3, the
// first number past them, and one above the hard limit of descriptors, which a parent opened
// before it lowered the limit; and code inside the confined program cannot write to any of them,
// with the filter or without it, so that nothing reaches their other ends. So it is where
// close_range is missing (Linux before 5.9), by the list of /proc/self/fd; and where that list
// cannot be read either, each number below the hard limit is closed, which leaves the one above
// it.
TEST(ConfinedDescriptors, InheritedOnesAreClosedFirst)
{
    constexpr int hardlimit = 500;
    constexpr int third = 3;
    constexpr int abovelimit = 600;
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof loopback;
    // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): the socket calls' own form
    const owneddescriptor receiver(
        listening(AF_INET, SOCK_DGRAM, reinterpret_cast<const sockaddr*>(&loopback), size));
    ASSERT_GE(receiver.get(), 0);
    getsockname(receiver.get(), reinterpret_cast<sockaddr*>(&loopback), &size);
    const owneddescriptor sender(movedup(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0), 21));
    ASSERT_EQ(connect(sender.get(), reinterpret_cast<const sockaddr*>(&loopback), size), 0);
    // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    const owneddescriptor pipereader(ends[0]);
    const owneddescriptor pipewriter(movedup(ends[1], 40));
    char name[] = "/tmp/timetable-inherited-XXXXXX";
    const owneddescriptor file(movedup(mkostemp(name, O_CLOEXEC | O_APPEND), 300));
    unlink(name);
    ASSERT_TRUE(sender.get() >= 0 && pipewriter.get() >= 0 && file.get() >= 0);
    const std::vector<int> inherited = {sender.get(), pipewriter.get(), file.get()};
    // Two more pipes, whose writing ends the program meets at 3 and above its hard limit.
    int thirdends[2] = {-1, -1};
    int aboveends[2] = {-1, -1};
    ASSERT_EQ(pipe2(thirdends, O_CLOEXEC | O_NONBLOCK), 0);
    ASSERT_EQ(pipe2(aboveends, O_CLOEXEC | O_NONBLOCK), 0);
    const owneddescriptor thirdreader(thirdends[0]);
    const owneddescriptor thirdwriter(thirdends[1]);
    const owneddescriptor abovereader(aboveends[0]);
    const owneddescriptor abovewriter(aboveends[1]);
    ASSERT_LT(file.get(), hardlimit);
    std::string list;
    for (const int fd : inherited)
        list += std::to_string(fd) + ",";
    list += std::to_string(third) + "," + std::to_string(abovelimit);
    const auto refusal = [](int fd) {
        return "write to descriptor " + std::to_string(fd) + ": Bad file descriptor\n";
    };

    std::vector<std::pair<std::string, std::vector<std::string>>> runs = {
        {searchinput, {}},
        {"", {"--version"}},
    };
    std::transform(
        std::begin(optionruns), std::end(optionruns), std::back_inserter(runs),
        [](const optionrun& run) { return std::make_pair(std::string(), run.arguments); });
    // How the program closes them: by close_range, by the list, or by number.
    const std::vector<std::vector<std::string>> closings = {
        {},
        {"TIMETABLE_PROBE_NOCLOSERANGE=1"},
        {"TIMETABLE_PROBE_NOCLOSERANGE=1", "TIMETABLE_PROBE_NOFDLIST=1"},
    };
    for (const bool nobody : asnobody()) {
        for (const bool refused : {false, true}) {
            for (const std::vector<std::string>& closing : closings) {
                const bool bynumber = closing.size() == 2;
                std::string refusals;
                for (const int fd : inherited)
                    refusals += refusal(fd);
                refusals += refusal(third);
                refusals += bynumber
                                ? "write to descriptor " + std::to_string(abovelimit) + ": ok\n"
                                : refusal(abovelimit);
                for (const auto& [input, arguments] : runs) {
                    runoptions plain;
                    plain.arguments = arguments;
                    plain.environment = {"TZ=UTC", "SOURCE_DATE_EPOCH=0"};
                    runoptions probedrun = withprobe(
                        {"TIMETABLE_PROBE_ONLY=inherited", "TIMETABLE_PROBE_INHERITED=" + list});
                    probedrun.arguments = arguments;
                    probedrun.environment.insert(probedrun.environment.end(),
                                                 plain.environment.begin(),
                                                 plain.environment.end());
                    if (refused)
                        probedrun.environment.push_back(nofilter);
                    probedrun.environment.insert(probedrun.environment.end(), closing.begin(),
                                                 closing.end());
                    probedrun.inherited = inherited;
                    probedrun.placed = {{thirdwriter.get(), third},
                                        {abovewriter.get(), abovelimit}};
                    probedrun.descriptorlimit = hardlimit;
                    probedrun.asnobody = nobody;
                    std::string what = arguments.empty() ? "the session" : "";
                    for (const std::string& each : arguments)
                        what += (what.empty() ? "" : " ") + each;
                    for (const std::string& each : closing)
                        what += ", " + each;
                    if (nobody)
                        what += ", as nobody";
                    const runresult expected = runprogram(input, plain);
                    const runresult got = runprogram(input, probedrun);
                    EXPECT_EQ(got.status, expected.status) << what;
                    EXPECT_EQ(got.out, expected.out) << what;
                    EXPECT_EQ(got.err, refusals) << what << (refused ? ", the filter refused" : "");
                    char drained[64];
                    const ssize_t reached = read(abovereader.get(), drained, sizeof drained);
                    EXPECT_EQ(reached, bynumber ? 1 : -1)
                        << what << ": the pipe above the hard limit";
                }
            }
        }
    }
    char thirdbyte = 0;
    EXPECT_LT(read(thirdreader.get(), &thirdbyte, 1), 0) << "a byte reached the pipe at 3";
    char byte = 0;
    EXPECT_LT(recv(receiver.get(), &byte, 1, MSG_DONTWAIT), 0) << "a datagram reached the socket";
    EXPECT_LT(read(pipereader.get(), &byte, 1), 0) << "a byte reached the pipe";
    EXPECT_EQ(lseek(file.get(), 0, SEEK_END), 0) << "a byte reached the file";
}

// Conversions to local time are made before the confinement: with TZ unset the options write the
// same as with the system's zone named, and a zone read from its file holds, with the filter and
// with it refused. Samoa skipped Friday 2011-12-30, which a zone taken for UTC would not.
TEST(ConfinedTimeZone, IsReadBeforeTheConfinement)
{
    const char* const zonefile = "/usr/share/zoneinfo/Pacific/Apia";
    if (access(zonefile, R_OK) != 0) {
        std::cout << "skipped: " << zonefile << " is missing (scripts/test installs tzdata)\n";
        GTEST_SKIP();
    }
    for (const bool refused : {false, true}) {
        std::vector<std::string> refusal;
        if (refused)
            refusal.emplace_back("TIMETABLE_PROBE_NOFILTER=1");
        const std::string shows = refused ? "with the filter refused" : "with the filter";
        for (const char* const option : {"--day", "--next"}) {
            runoptions unset = withprobe(refusal);
            unset.arguments = {option, "D2"};
            runoptions system = unset;
            system.environment.emplace_back("TZ=:/etc/localtime");
            // With TZ unset the program must not see it from the environment it runs in.
            const char* const outer = std::getenv("TZ");
            const std::string kept = outer != nullptr ? outer : "";
            unsetenv("TZ");
            const runresult withoutzone = runprogram("", unset);
            if (outer != nullptr)
                setenv("TZ", kept.c_str(), 1);
            const runresult withsystem = runprogram("", system);
            EXPECT_EQ(withoutzone.status, 0) << option << ", " << shows;
            EXPECT_EQ(withoutzone.out, withsystem.out) << option << ", " << shows;
        }
        runoptions samoa = withprobe(refusal);
        samoa.arguments = {"--next", "D2", "--at", "2011-12-29T20:00"};
        samoa.environment.emplace_back("TZ=Pacific/Apia");
        const runresult got = runprogram("", samoa);
        EXPECT_EQ(got.status, 0) << shows;
        EXPECT_EQ(got.out, "next\tMonday 2012-01-02\t09:30-10:30\tPH 117\n") << shows;
    }
}

// The program on a pseudo-terminal that is its controlling terminal, with the probe loaded, until
// the probe's line for the try has come; returns what followed the try's name on that line.
std::string onterminal(const std::string& name, const std::vector<std::string>& environment)
{
    int master = -1;
    const std::string path = programpath();
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return "forkpty failed";
    if (pid == 0) {
        for (const std::string& entry : environment)
            putenv(const_cast<char*>(entry.c_str()));
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string start = name + ": ";
    std::string screen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string answer = "no answer in time";
    while (std::chrono::steady_clock::now() < deadline) {
        const std::size_t at = screen.find(start);
        const std::size_t end = at == std::string::npos ? at : screen.find("\r\n", at);
        if (end != std::string::npos) {
            answer = screen.substr(at + start.size(), end - at - start.size());
            break;
        }
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char chunk[4096];
        const ssize_t got = read(master, chunk, sizeof chunk);
        if (got <= 0)
            break;
        screen.append(chunk, static_cast<std::size_t>(got));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(master);
    return answer;
}

// The terminal's input takes text only from a process that is not under the filter: first shown
// possible with the filter refused, so that the refusal is the filter's.
TEST(ConfinedTerminal, CannotBeTypedInto)
{
    if (!kernelhasseccomp()) {
        std::cout << noseccomp;
        GTEST_SKIP();
    }
    const std::string name = "type into the terminal";
    const std::string probe = std::string("LD_PRELOAD=") + PROBE;
    const std::string typing = "TIMETABLE_PROBE_ONLY=terminal";
    const std::string unfiltered = onterminal(name, {probe, typing, "TIMETABLE_PROBE_NOFILTER=1"});
    if (unfiltered != ok) {
        std::cout << "skipped: this kernel refuses TIOCSTI to every process (" << unfiltered
                  << ")\n";
        GTEST_SKIP();
    }
    EXPECT_EQ(onterminal(name, {probe, typing}), systemcallfilter ? notimplemented : ok);
}

// True when the child, which makes a call through another ABI and exits 0 where the call answered
// as it must, shows that this kernel offers that ABI: a kernel that faults on the call ends the
// child alone.
template <typename call>
bool offeredinchild(call tries)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(tries() ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The calls through the other ABIs that the build's own may reach, each with whether this kernel
// offers it.
struct otherabi {
    const char* name;
    bool offered;
};

#if defined(__x86_64__)
std::vector<otherabi> otherabis()
{
    const bool i386 = offeredinchild([] {
        long answer = 0;
        __asm__ volatile("int $0x80"
                         : "=a"(answer)
                         : "a"(20L) // getpid in the i386 ABI
                         : "memory", "r8", "r9", "r10", "r11");
        return answer == getpid();
    });
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the kernel's call has no other form
    const bool x32 = syscall(0x40000000L | 39L) == getpid(); // getpid in the x32 ABI
    return {{"call through the i386 ABI", i386}, {"call through the x32 ABI", x32}};
}
#elif defined(__i386__)
std::vector<otherabi> otherabis()
{
    // getpid in the x86-64 ABI.
    const bool x8664 = offeredinchild([] { return call64(39L, 0L) == getpid(); });
    return {{"call through the x86-64 ABI", x8664}};
}
#else
std::vector<otherabi> otherabis()
{
    return {};
}
#endif

// A call made through another ABI than the program's is refused, where the kernel offers that ABI.
TEST(ConfinedABI, CallsThroughAnotherABIAreRefused)
{
    const std::vector<otherabi> abis = otherabis();
    if (abis.empty()) {
        std::cout
            << "skipped: the probe knows no other ABI that this architecture's code reaches\n";
        GTEST_SKIP();
    }
    const runresult filtered = runprogram("", withprobe({"TIMETABLE_PROBE_ONLY=abi"}));
    const runresult refused =
        runprogram("", withprobe({"TIMETABLE_PROBE_ONLY=abi", "TIMETABLE_PROBE_NOFILTER=1"}));
    for (const otherabi& abi : abis) {
        if (!abi.offered) {
            std::cout << "note: this kernel does not offer the ABI, so the refusal of '" << abi.name
                      << "' could not be seen\n";
            continue;
        }
        EXPECT_EQ(answerin(refused.err, abi.name), ok) << "without the filter";
        EXPECT_EQ(answerin(filtered.err, abi.name), systemcallfilter ? notimplemented : ok);
    }
}

// The outcomes of the probe's calls, by call: whether the filter must allow it, and its answer.
std::vector<std::tuple<std::string, bool, std::string>> callsin(const std::string& report)
{
    std::vector<std::tuple<std::string, bool, std::string>> calls;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.rfind(": ");
        const std::size_t space = line.find(' ');
        if (colon == std::string::npos || space == std::string::npos || space > colon)
            continue;
        calls.emplace_back(line.substr(space + 1, colon - space - 1),
                           line.compare(0, space, "allowed") == 0, line.substr(colon + 2));
    }
    return calls;
}

// Once confined, each call that the filter allows reaches the kernel, which answers it as it
// answers the same call without the filter (a bad descriptor, a bad address), and each variant
// that the filter refuses gets ENOSYS, where without the filter the kernel answers it otherwise;
// where a word holds more than the kernel reads, the value asked for in the other half changes
// nothing.
TEST(ConfinedCalls, AllowedOnesReachTheKernelAndRefusedOnesDoNot)
{
    if (!kernelhasseccomp()) {
        std::cout << noseccomp;
        GTEST_SKIP();
    }
    for (const bool nobody : asnobody()) {
        const std::string who = nobody ? " as nobody" : "";
        runoptions options = withprobe({"TIMETABLE_PROBE_ONLY=calls"});
        options.asnobody = nobody;
        const runresult filtered = runprogram("", options);
        options.environment.push_back(nofilter);
        const runresult unfiltered = runprogram("", options);
        const auto calls = callsin(filtered.err);
        const auto kernels = callsin(unfiltered.err);
        ASSERT_EQ(calls.size(), kernels.size()) << filtered.err << unfiltered.err;
        ASSERT_FALSE(calls.empty()) << filtered.err;
        for (std::size_t at = 0; at < calls.size(); ++at) {
            const auto& [name, allowed, answer] = calls[at];
            const std::string& kernelanswer = std::get<2>(kernels[at]);
            ASSERT_EQ(std::get<0>(kernels[at]), name);
            if (allowed || !systemcallfilter) {
                EXPECT_EQ(answer, kernelanswer) << name << who;
                // A call that the kernel lacks (ppc64's select) is allowed to no effect.
                if (kernelanswer == notimplemented && !nobody)
                    std::cout << "note: this kernel has no " << name << "\n";
                continue;
            }
            EXPECT_NE(kernelanswer, notimplemented) << name << who << ", without the filter";
            EXPECT_EQ(answer, notimplemented) << name << who;
        }
        EXPECT_EQ(filtered.status, 0) << who;
        EXPECT_EQ(filtered.out, unfiltered.out) << who;
    }
}

#ifndef TIMETABLE_SANITIZED
// Under valgrind, which does not know the seccomp call and answers it ENOSYS, the program runs
// unfiltered, as on a kernel without filters: its output is the same under memcheck and
// callgrind, callgrind writes its counts, and memcheck's pipes for its debugger are gone again.
TEST(ConfinedUnderValgrind, RunsAsWithoutIt)
{
    const char* const valgrind = "/usr/bin/valgrind";
    if (access(valgrind, X_OK) != 0) {
        std::cout << "skipped: valgrind is not installed (scripts/test installs it)\n";
        GTEST_SKIP();
    }
    runoptions look;
    look.program = valgrind;
    look.timeoutseconds = 120;
    look.arguments = {"-q", programpath(), "--version"};
    const runresult looked = runprogram("", look);
    // valgrind runs programs of its own platform: one built for another, run here under an
    // emulator, it refuses, or has no tool for.
    if (looked.err.find("failed to start tool") != std::string::npos ||
        looked.err.find("cannot execute binary file") != std::string::npos) {
        std::cout << "skipped: this valgrind cannot run a program of the build's ABI\n";
        GTEST_SKIP();
    }
    if (looked.err.find("debuginfo reader") != std::string::npos) {
        std::cout << "skipped: this valgrind cannot read the program's debugging information\n";
        GTEST_SKIP();
    }
    char name[] = "/tmp/timetable-valgrind-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string dir = name;
    const std::string counts = dir + "/callgrind.out";
    const std::vector<std::vector<std::string>> tools = {
        {"--tool=memcheck", "--error-exitcode=99", "--vgdb-prefix=" + dir + "/vgdb-pipe"},
        {"--tool=callgrind", "--callgrind-out-file=" + counts},
    };
    for (const std::vector<std::string>& tool : tools) {
        runoptions options;
        options.program = valgrind;
        options.timeoutseconds = 120;
        options.arguments = {"-q"};
        options.arguments.insert(options.arguments.end(), tool.begin(), tool.end());
        options.arguments.push_back(programpath());
        const runresult got = runprogram(searchinput, options);
        EXPECT_EQ(got.status, 0) << tool.front() << ": " << got.err;
        EXPECT_EQ(got.out, searchoutput) << tool.front();
    }
    std::vector<std::string> left;
    std::filesystem::directory_iterator entries(dir);
    std::transform(begin(entries), end(entries), std::back_inserter(left),
                   [](const auto& entry) { return entry.path().filename().string(); });
    EXPECT_EQ(left, std::vector<std::string>{"callgrind.out"});
    EXPECT_GT(std::filesystem::file_size(counts), 0U);
    std::filesystem::remove_all(dir);
}
#endif

// The table of the manual page's SECURITY CONSIDERATIONS: its column heads, then each row's name
// and cells, as the page writes them.
struct pagetable {
    std::vector<std::string> heads;
    std::vector<std::vector<std::string>> rows;
};

// Splits an item line of a column list into its cells, without the font macros of its heads.
std::vector<std::string> cellsof(const std::string& line)
{
    std::vector<std::string> cells;
    std::string rest = line.substr(std::strlen(".It "));
    for (std::size_t at = 0;;) {
        const std::size_t end = rest.find(" Ta ", at);
        std::string cell = rest.substr(at, end == std::string::npos ? end : end - at);
        if (cell.rfind("Em ", 0) == 0)
            cell.erase(0, 3);
        cells.push_back(cell);
        if (end == std::string::npos)
            return cells;
        at = end + 4;
    }
}

// Reads the first column list of the page's SECURITY CONSIDERATIONS.
pagetable readpagetable()
{
    std::ifstream page(MANPAGE);
    pagetable table;
    bool insection = false;
    bool inlist = false;
    for (std::string line; std::getline(page, line);) {
        if (line.rfind(".Sh ", 0) == 0)
            insection = line == ".Sh SECURITY CONSIDERATIONS";
        else if (insection && line.rfind(".Bl -column", 0) == 0)
            inlist = true;
        else if (inlist && line == ".El")
            break;
        else if (inlist && line.rfind(".It ", 0) == 0) {
            if (table.heads.empty())
                table.heads = cellsof(line);
            else
                table.rows.push_back(cellsof(line));
        }
    }
    return table;
}

// The page's table says what the program can still do in its normal build, with the descriptor
// limit: under the system-call filter, and, where the filter is refused, at each Landlock version.
// The probe's tries, column by column, answer the same.
TEST(ConfinementTable, IsWhatTheProbeFindsAtEachVersion)
{
    const pagetable table = readpagetable();
    ASSERT_FALSE(table.heads.empty()) << "no table in " << MANPAGE;
    std::vector<std::string> rownames;
    for (const attempt& each : attempts)
        if (std::find(rownames.begin(), rownames.end(), each.row) == rownames.end())
            rownames.emplace_back(each.row);
    ASSERT_EQ(table.rows.size(), rownames.size());
    for (std::size_t column = 1; column < table.heads.size(); ++column) {
        const std::string& head = table.heads[column];
        const bool filtered = head == "filter";
        // "N+" stands for version N, every later one the tests know, and one newer still.
        const int first = head == "none" ? 0 : filtered ? newestknown : std::stoi(head);
        const int last = head.ends_with('+') ? newestknown + 1 : first;
        for (const std::vector<std::string>& row : table.rows) {
            ASSERT_EQ(row.size(), table.heads.size()) << row.front();
            ASSERT_NE(std::find(rownames.begin(), rownames.end(), row.front()), rownames.end())
                << "a row of the page that the probe does not try: " << row.front();
            for (const attempt& each : attempts) {
                if (row.front() != each.row)
                    continue;
                for (int version = first; version <= last; ++version) {
                    const bool possible = expectedanswer(each, true, version, true, filtered) ==
                                          expectedanswer(each, false, 0, false, false);
                    EXPECT_EQ(row[column], possible ? "yes" : "no")
                        << "'" << each.name << "' at version " << version << ", column " << head;
                }
            }
        }
    }
    // Every version that brings a right the probe tries has its column.
    for (const attempt& each : attempts)
        if (each.since > 0) {
            const auto starts = [&each](const std::string& head) {
                return head == std::to_string(each.since) ||
                       head == std::to_string(each.since) + "+";
            };
            EXPECT_TRUE(std::any_of(table.heads.begin(), table.heads.end(), starts)) << each.since;
        }
}

} // namespace
