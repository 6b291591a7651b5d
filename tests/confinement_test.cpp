// The program confines itself once it has read its setting: a probe loaded into it tries, as the
// program exits, what it could do unconfined, and reports on standard error.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include "expected.h"
#include "runprogram.h"

namespace {

#ifdef SYS_landlock_create_ruleset
constexpr long createruleset = SYS_landlock_create_ruleset;
#else
constexpr long createruleset = -1; // no such call: the kernel answers ENOSYS
#endif

// The Landlock ABI version of the running kernel, or 0 where it has none.
int landlockversion()
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the kernel's call has no other form
    const long version = syscall(createruleset, nullptr, 0, 1U);
    return version > 0 ? static_cast<int>(version) : 0;
}

// A folder of its own for each case, holding the files that the probe tries to open, link,
// rename and remove, and an
// abstract socket that listens for the probe.
class Confinement : public ::testing::Test {
  protected:
    void SetUp() override
    {
        char name[] = "/tmp/timetable-probe-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        std::ofstream(dir + "/existing") << "text\n";
        std::ofstream(dir + "/another") << "text\n";

        socketname = "timetable-probe-" + std::to_string(getpid());
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(&address.sun_path[1], socketname.data(), socketname.size());
        listener = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(listener, 0);
        const auto size =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + socketname.size());
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket call's own form
        ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), size), 0);
        ASSERT_EQ(listen(listener, 8), 0);
    }
    void TearDown() override
    {
        close(listener);
        std::filesystem::remove_all(dir);
    }

    // Runs the program, or another one, with the probe loaded.
    [[nodiscard]] runresult probed(const std::string& input, runoptions options = {}) const
    {
        options.environment = {"LD_PRELOAD=" PROBE, "TIMETABLE_PROBE_DIR=" + dir,
                               "TIMETABLE_PROBE_SOCKET=" + socketname};
        return runprogram(input, options);
    }

    std::string dir;
    std::string socketname;
    int listener = -1;
};

const std::string unconfined = "no new privileges: 0\n"
                               "open for reading: ok\n"
                               "open for writing: ok\n"
                               "create a file: ok\n"
                               "make a folder: ok\n"
                               "link a file: ok\n"
                               "rename a file: ok\n"
                               "remove a file: ok\n"
                               "execute /bin/true: ok\n"
                               "bind a TCP port: ok\n"
                               "connect to a TCP port: Connection refused\n"
                               "connect to an abstract socket: ok\n"
                               "signal the parent: ok\n";

TEST_F(Confinement, TheProbeSucceedsInAProgramThatDoesNotConfineItself)
{
    runoptions options;
    options.program = "/bin/true";
    const runresult got = probed("", options);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.err, unconfined);
}

TEST_F(Confinement, AfterStartUpTheProgramCanDoNothingButItsSession)
{
    const int version = landlockversion();
    if (version == 0)
        GTEST_SKIP() << "this kernel has no Landlock, so the program runs unconfined";
    // TCP came with version 4 of Landlock, abstract sockets and signals with version 6.
    const std::string bound = version >= 4 ? "Permission denied" : "ok";
    const std::string tcp = version >= 4 ? "Permission denied" : "Connection refused";
    const std::string scoped = version >= 6 ? "Operation not permitted" : "ok";
    const std::string expected = "no new privileges: 1\n"
                                 "open for reading: Permission denied\n"
                                 "open for writing: Permission denied\n"
                                 "create a file: Permission denied\n"
                                 "make a folder: Permission denied\n"
                                 "link a file: Permission denied\n"
                                 "rename a file: Permission denied\n"
                                 "remove a file: Permission denied\n"
                                 "execute /bin/true: Permission denied\n"
                                 "bind a TCP port: " +
                                 bound + "\n" + "connect to a TCP port: " + tcp + "\n" +
                                 "connect to an abstract socket: " + scoped + "\n" +
                                 "signal the parent: " + scoped + "\n";
    const runresult got = probed("14D11xxxx\n1\n3\nPH\n8\n");
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, expected::signedin("2") + expected::tableb + expected::pass +
                           expected::searchprompt +
                           "Monday\t9:30-10:30Monday\t10:30-11:30Monday\t11:30-12:30"
                           "Tuesday\t14:00-15:00Wednesday\t16:00-17:00Friday\t14:00-15:00" +
                           expected::pass)
        << "the session reads and writes as before";
    EXPECT_EQ(got.err, expected);
}

} // namespace
