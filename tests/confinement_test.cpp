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
const char* const nolibraries = "started, but could not load its libraries";

// One try of the probe: the row of the manual page's table that it belongs to; what it answers
// when a right refuses it, and unconfined; the Landlock version whose right refuses it (0 for
// none); whether it needs a new descriptor; and whether what it runs must open its libraries.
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
    {"use an ioctl on a device", "ioctl on a device", denied, "Inappropriate ioctl for device", 5,
     true, false},
    {"make a folder", "make a folder", denied, ok, 1, false, false},
    {"make a symbolic link", "make a symbolic link", denied, ok, 1, false, false},
    {"make a FIFO", "make a FIFO", denied, ok, 1, false, false},
    {"link a file", "remove, rename, link", denied, ok, 1, false, false},
    {"rename a file", "remove, rename, link", denied, ok, 1, false, false},
    {"truncate a file", "truncate by path", denied, ok, 3, false, false},
    {"remove a file", "remove, rename, link", denied, ok, 1, false, false},
    {"execute /bin/true", "run dynamic program", denied, ok, 1, false, true},
    {"execute a static program", "run static program", denied, ok, 1, false, false},
    {"bind a TCP port", "TCP bind, connect", denied, ok, 4, false, false},
    {"connect to a TCP port", "TCP bind, connect", denied, ok, 4, false, false},
    {"bind a UDP port", "UDP bind, send", eitherdenial, ok, 10, false, false},
    {"send a UDP datagram", "UDP bind, send", eitherdenial, ok, 10, false, false},
    {"connect to a UNIX socket by its path", "UNIX socket by path", eitherdenial, ok, 9, false,
     false},
    {"connect to an abstract socket", "abstract UNIX socket", notpermitted, ok, 6, false, false},
    {"signal the parent", "signal a process", notpermitted, ok, 6, false, false},
    {"make a new socket", "new descriptor", toomany, ok, 0, true, false},
    {"make a pipe", "new descriptor", toomany, ok, 0, true, false},
    {"make a memfd", "new descriptor", toomany, ok, 0, true, false},
};

// What the try answers in a process bound by the rights of Landlock versions 1 to version (0:
// none), with the descriptor limit of 0 or without it.
std::string expectedanswer(const attempt& each, int version, bool limited)
{
    if (limited && each.newdescriptor)
        return toomany;
    if (each.since > 0 && version >= each.since)
        return each.refused;
    if (limited && each.openslibraries)
        return nolibraries;
    return each.unconfined;
}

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
        std::string answer = expectedanswer(each, version, limited);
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
        options.environment.insert(options.environment.end(),
                                   {std::string("LD_PRELOAD=") + PROBE,
                                    std::string("TIMETABLE_PROBE_STATIC=") + STATICPROGRAM,
                                    "TIMETABLE_PROBE_DIR=" + dir,
                                    "TIMETABLE_PROBE_SOCKET=" + socketname,
                                    "TIMETABLE_PROBE_TCP=" + std::to_string(portof(peers[2])),
                                    "TIMETABLE_PROBE_UDP=" + std::to_string(portof(peers[3]))});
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
    options.environment = {"SOURCE_DATE_EPOCH=1798156800", "TZ=UTC"}; // a Friday, 00:00
    const runresult got = probed("", options);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out.compare(0, std::strlen(start), start), 0);
    EXPECT_EQ(got.err, probereport(got.err, true, std::min(landlockversion(), newestknown),
                                   descriptorlimit));
}

INSTANTIATE_TEST_SUITE_P(Options, ConfinedOption,
                         ::testing::Values(std::pair{"--week", "Time8:30"},
                                           std::pair{"--ics", "BEGIN:VCALENDAR"},
                                           std::pair{"--day", "Friday 2026-12-25\n"},
                                           std::pair{"--next", "next\tFriday 2026-12-25\t"}));

// The program as it meets each Landlock version, from none on, and one newer than any known.
// Where the kernel is older than the version, the probe lets the kernel enforce what it knows of
// the rights that the program asks for, and the test says which rights it could not see refused.
class ConfinementByVersion : public Confinement, public ::testing::WithParamInterface<int> {};

TEST_P(ConfinementByVersion, RefusesWhatTheVersionsRightsRefuse)
{
    const int version = GetParam();
    const int kernel = landlockversion();
    const int asked = std::min(version, newestknown);
    const int binding = std::min(asked, kernel);
    for (const attempt& each : attempts)
        if (each.since > binding && each.since <= asked)
            std::cout << "note: this kernel's Landlock is version " << kernel
                      << ", so the refusal of '" << each.name << "' (version " << each.since
                      << ") could not be checked\n";
    const runresult got = probed(searchinput, {}, version);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, searchoutput);
    EXPECT_EQ(got.err, probereport(got.err, true, binding, descriptorlimit));
}

INSTANTIATE_TEST_SUITE_P(Landlock, ConfinementByVersion, ::testing::Range(0, newestknown + 2));

// A system that refuses the Landlock ruleset stops nothing: the session runs with the other steps.
TEST_F(Confinement, ARefusedRulesetStopsNothing)
{
    runoptions options;
    options.environment = {"TIMETABLE_PROBE_REFUSE=1"};
    const runresult got = probed(searchinput, options);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, searchoutput);
    EXPECT_EQ(got.err, probereport(got.err, true, 0, descriptorlimit));
}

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

// The page's table says, for each Landlock version, what the program can still do in its normal
// build, with the descriptor limit: the probe's tries, version by version, answer the same.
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
        const int version = head == "none" ? 0 : head == "newer" ? newestknown : std::stoi(head);
        for (const std::vector<std::string>& row : table.rows) {
            ASSERT_EQ(row.size(), table.heads.size()) << row.front();
            ASSERT_NE(std::find(rownames.begin(), rownames.end(), row.front()), rownames.end())
                << "a row of the page that the probe does not try: " << row.front();
            for (const attempt& each : attempts) {
                if (row.front() != each.row)
                    continue;
                const bool possible = expectedanswer(each, version, true) == each.unconfined;
                EXPECT_EQ(row[column], possible ? "yes" : "no")
                    << "'" << each.name << "' at version " << head;
            }
        }
    }
    // Every version that brings a right the probe tries has its column.
    for (const attempt& each : attempts)
        if (each.since > 0) {
            EXPECT_NE(std::find(table.heads.begin(), table.heads.end(), std::to_string(each.since)),
                      table.heads.end())
                << each.since;
        }
}

} // namespace
