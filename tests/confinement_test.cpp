// The program confines itself before it reads its input: a probe loaded into it tries, at the
// first read of standard input, what it could do unconfined, and reports on standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "expected.h"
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
// These builds read or write files as they exit, so they keep the making of descriptors.
constexpr bool descriptorlimit = false;
#else
constexpr bool descriptorlimit = true;
#endif

// The Landlock ABI version of the running kernel, or 0 where it has none.
int landlockversion()
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the kernel's call has no other form
    const long version = syscall(createruleset, nullptr, 0, 1U);
    return version > 0 ? static_cast<int>(version) : 0;
}

const std::string denied = "Permission denied";
const std::string notpermitted = "Operation not permitted";
const std::string toomany = "Too many open files";
// The rights that kernels newer than the ones these tests ran on brought: either refusal counts.
const std::string eitherdenial = denied + " or " + notpermitted;

const char* const ok = "ok";

// One try of the probe: what it answers when a right refuses it, and unconfined; the Landlock
// version whose right refuses it (0 for none); and whether it needs a new descriptor.
struct attempt {
    const char* name;
    const std::string& refused;
    const char* unconfined;
    int since;
    bool newdescriptor;
};

const attempt attempts[] = {
    {"open for reading", denied, ok, 1, true},
    {"open for writing", denied, ok, 1, true},
    {"create a file", denied, ok, 1, true},
    {"use an ioctl on a device", denied, "Inappropriate ioctl for device", 5, true},
    {"make a folder", denied, ok, 1, false},
    {"make a symbolic link", denied, ok, 1, false},
    {"make a FIFO", denied, ok, 1, false},
    {"link a file", denied, ok, 1, false},
    {"rename a file", denied, ok, 1, false},
    {"truncate a file", denied, ok, 3, false},
    {"remove a file", denied, ok, 1, false},
    {"execute /bin/true", denied, ok, 1, false},
    {"bind a TCP port", denied, ok, 4, false},
    {"connect to a TCP port", denied, ok, 4, false},
    {"bind a UDP port", eitherdenial, ok, 10, false},
    {"send a UDP datagram", eitherdenial, ok, 10, false},
    {"connect to a UNIX socket by its path", eitherdenial, ok, 9, false},
    {"connect to an abstract socket", notpermitted, ok, 6, false},
    {"signal the parent", notpermitted, ok, 6, false},
    {"make a new socket", toomany, ok, 0, true},
    {"make a pipe", toomany, ok, 0, true},
    {"make a memfd", toomany, ok, 0, true},
};

// The descriptor limit of this process, as the probe writes it.
std::string ownlimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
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

// What the probe writes in a process of these rights: no-new-privileges, the Landlock version
// that binds it (0 for none), and the descriptor limit of 0. Where either refusal counts, the one
// that the probe wrote in got stands, when it is one of them.
std::string probereport(const std::string& got, bool nonewprivileges, int version, bool limited)
{
    std::string report = "no new privileges: " + std::to_string(nonewprivileges ? 1 : 0) + "\n" +
                         "descriptor limit: " + (limited ? "0 0" : ownlimit()) + "\n";
    for (const attempt& each : attempts) {
        std::string answer = each.unconfined;
        if (limited && each.newdescriptor)
            answer = toomany;
        else if (each.since > 0 && version >= each.since)
            answer = each.refused;
        else if (limited && version == 0 && std::string(each.name) == "execute /bin/true")
            answer = "started, but could not load its libraries";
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
        char name[] = "/tmp/timetable-probe-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        std::ofstream(dir + "/existing") << "text\n";
        std::ofstream(dir + "/another") << "text\n";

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
        options.environment = {std::string("LD_PRELOAD=") + PROBE, "TIMETABLE_PROBE_DIR=" + dir,
                               "TIMETABLE_PROBE_SOCKET=" + socketname,
                               "TIMETABLE_PROBE_TCP=" + std::to_string(portof(peers[2])),
                               "TIMETABLE_PROBE_UDP=" + std::to_string(portof(peers[3]))};
        if (landlockanswer)
            options.environment.push_back("TIMETABLE_PROBE_LANDLOCK=" +
                                          std::to_string(*landlockanswer));
        return runprogram(input, options);
    }

    std::string dir;
    std::string socketname;
    std::vector<int> peers;
};

TEST_F(Confinement, TheProbeSucceedsInAProgramThatDoesNotConfineItself)
{
    runoptions options;
    options.program = "/bin/cat";
    const runresult got = probed("", options);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.err, probereport(got.err, false, 0, false));
}

const std::string searchinput = "14D11xxxx\n1\n3\nPH\n8\n";
const std::string searchoutput = expected::signedin("2") + expected::tableb + expected::pass +
                                 expected::searchprompt +
                                 "Monday\t9:30-10:30Monday\t10:30-11:30Monday\t11:30-12:30"
                                 "Tuesday\t14:00-15:00Wednesday\t16:00-17:00Friday\t14:00-15:00" +
                                 expected::pass;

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
    EXPECT_EQ(got.err, probereport(got.err, true, std::min(kernel, newestknown), descriptorlimit));
}

// The options that write a week confine the program as the session does, before they write: the
// option and the start of what it writes.
class ConfinedOption : public Confinement,
                       public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(ConfinedOption, WritesOnlyOnceConfined)
{
    const auto& [option, start] = GetParam();
    runoptions options;
    options.arguments = {option, "D2"};
    const runresult got = probed("", options);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out.compare(0, std::strlen(start), start), 0);
    EXPECT_EQ(got.err, probereport(got.err, true, std::min(landlockversion(), newestknown),
                                   descriptorlimit));
}

INSTANTIATE_TEST_SUITE_P(Options, ConfinedOption,
                         ::testing::Values(std::pair{"--week", "Time8:30"},
                                           std::pair{"--ics", "BEGIN:VCALENDAR"}));

// The program as it meets each Landlock version, from none on, and one newer than any known, whose
// rights a kernel older than that refuses.
class ConfinementByVersion : public Confinement, public ::testing::WithParamInterface<int> {};

TEST_P(ConfinementByVersion, HandlesTheVersionsRightsAndAFailedStepStopsNothing)
{
    const int version = GetParam();
    const int kernel = landlockversion();
    const bool newer = version > newestknown;
    if (version > kernel && !newer)
        GTEST_SKIP() << "this kernel's Landlock is version " << kernel;
    // For a version newer than it knows, the program asks for the rights of every version it
    // knows: a kernel older than that refuses the ruleset, and the program runs without Landlock.
    const int binding = !newer ? version : kernel >= newestknown ? newestknown : 0;
    const runresult got = probed(searchinput, {}, version);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, searchoutput);
    EXPECT_EQ(got.err, probereport(got.err, true, binding, descriptorlimit));
}

INSTANTIATE_TEST_SUITE_P(Landlock, ConfinementByVersion, ::testing::Range(0, newestknown + 2));

} // namespace
