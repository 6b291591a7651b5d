// The program at a real terminal: every prompt is on the screen before the program waits for what
// it asks, Ctrl-D at the menu ends it with status 0, and the answers that a person reads mark
// today there, and only where they may.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "expected.h"
#include "runprogram.h"

namespace {

constexpr int waitmilliseconds = 5000;

class Terminal : public ::testing::Test {
  protected:
    void SetUp() override
    {
        const std::string path = programpath();
        pid = forkpty(&master, nullptr, nullptr, nullptr);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            termios mode{};
            tcgetattr(0, &mode);
            mode.c_lflag &=
                ~static_cast<tcflag_t>(ECHO); // the screen shows only what the program writes
            tcsetattr(0, TCSANOW, &mode);
            setenv("TIMETABLE_ADMIN", "qwerty", 1);
            execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    void TearDown() override
    {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(master);
    }

    // Reads the screen until text has appeared after what was seen so far; false when it does not
    // appear in time. Nothing is typed meanwhile, so what appears was written before a read waited.
    bool appears(const std::string& text)
    {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(waitmilliseconds);
        for (;;) {
            const std::size_t found = screen.find(text, seen);
            if (found != std::string::npos) {
                seen = found + text.size();
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd{master, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char chunk[4096];
            const ssize_t got = read(master, chunk, sizeof chunk);
            if (got <= 0)
                return false;
            screen.append(chunk, static_cast<std::size_t>(got));
        }
    }

    void type(const std::string& keys) const
    {
        ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // Waits for the program to end and returns its exit status, or -1.
    int exitstatus()
    {
        for (int i = 0; i < waitmilliseconds; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            char chunk[4096];
            pollfd fd{master, POLLIN, 0};
            if (poll(&fd, 1, 1) > 0 && read(master, chunk, sizeof chunk) > 0)
                continue;
        }
        return -1;
    }

    int master = -1;
    pid_t pid = -1;
    std::string screen;
    std::size_t seen = 0;
};

// Returns the text as the terminal shows it: each line end a carriage return and a line feed.
std::string onterminal(const std::string& text)
{
    std::string shown;
    for (const char ch : text) {
        if (ch == '\n')
            shown += '\r';
        shown += ch;
    }
    return shown;
}

const std::string passprompt = onterminal(expected::pass.substr(1));

TEST_F(Terminal, EveryPromptIsOnTheScreenBeforeTheProgramWaits)
{
    ASSERT_TRUE(appears("  ----------- Enter your Roll number --------\r\n"));
    type("qwerty");
    type("123\n");
    ASSERT_TRUE(appears("5-------------------YOU HAVE"));
    ASSERT_TRUE(appears(passprompt));
    type("3\n");
    ASSERT_TRUE(appears("enter the subject you want to search for"));
    type("CH\n");
    ASSERT_TRUE(appears("wrong calling value\r\n" + passprompt));
    type("4\n");
    ASSERT_TRUE(appears(onterminal(expected::batchmenu + expected::codetable)));
    type("2\n3\nB\n");
    ASSERT_TRUE(appears(" enter what you want to change\r\n"));
    type("MA 105\n");
    ASSERT_TRUE(appears("WednesdayMA 105MA TUTCH TUTPH TUT\r\n"));
    ASSERT_TRUE(appears(passprompt));
    type("8\n");
    EXPECT_EQ(exitstatus(), 0);
}

TEST_F(Terminal, CtrlDAtTheChoicePromptEndsWithStatusZero)
{
    ASSERT_TRUE(appears("Enter your Roll number --------\r\n"));
    type("14D11A023\n");
    ASSERT_TRUE(appears(passprompt));
    type("\x04");
    EXPECT_EQ(exitstatus(), 0);
    EXPECT_EQ(screen.find("not a menu number", seen), std::string::npos);
}

TEST_F(Terminal, AnEmptyLineAtTheChoicePromptIsNotTheEnd)
{
    ASSERT_TRUE(appears("Enter your Roll number --------\r\n"));
    type("14D11A023\n");
    ASSERT_TRUE(appears(passprompt));
    type("\n"); // the terminal hands over this line alone: a read of one byte
    type("2\n");
    ASSERT_TRUE(appears("You are from D2 batch\r\n"));
    ASSERT_TRUE(appears(passprompt));
    type("8\n");
    EXPECT_EQ(exitstatus(), 0);
}

// What a run writes, and its exit status.
struct shownrun {
    std::string out;
    int status = -1;
};

// The probe's clock, in UTC: Tuesday 2027-01-05 14:30, when batch D2's PH 107 (14:00 to 15:00) is
// under way, and the settings that give it.
constexpr const char* tuesdayafternoon = "1799159400";
std::vector<std::string> clockat(const char* seconds)
{
    return {std::string("LD_PRELOAD=") + PROBE, "TIMETABLE_PROBE_ONLY=clock",
            std::string("TIMETABLE_PROBE_TIME=") + seconds, "TZ=UTC"};
}

// Runs the program with the arguments on a terminal of its own, standard error on it too, with
// TERM and NO_COLOR unset but for the settings given; returns what the terminal shows, each of
// its line ends a line feed again, and the exit status.
shownrun onaterminal(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment)
{
    const std::string path = programpath();
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return {};
    if (pid == 0) {
        unsetenv("TERM");
        unsetenv("NO_COLOR");
        for (const std::string& each : environment)
            putenv(strdup(each.c_str()));
        std::vector<char*> argv = {strdup(path.c_str())};
        std::transform(arguments.begin(), arguments.end(), std::back_inserter(argv),
                       [](const std::string& each) { return strdup(each.c_str()); });
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    std::string shown;
    char chunk[4096];
    for (;;) {
        pollfd fd{master, POLLIN, 0};
        if (poll(&fd, 1, waitmilliseconds) <= 0)
            break;
        const ssize_t got = read(master, chunk, sizeof chunk);
        if (got <= 0)
            break; // the terminal is gone with the program
        shown.append(chunk, static_cast<std::size_t>(got));
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    std::string out;
    for (std::size_t at = 0; at < shown.size(); ++at)
        if (shown.compare(at, 2, "\r\n") != 0)
            out += shown[at];
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Runs the program with the arguments on a pipe, or, with a path, into that file; TERM and
// NO_COLOR as on the terminal.
shownrun onapipe(const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment, const char* file = nullptr)
{
    runoptions options;
    options.arguments = arguments;
    options.unset = {"TERM", "NO_COLOR"};
    options.environment = environment;
    if (file != nullptr)
        options.stdoutfd = open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const runresult got = runprogram("", options);
    if (file == nullptr)
        return {got.out + got.err, got.status};
    close(options.stdoutfd);
    std::string written;
    char chunk[4096];
    const int fd = open(file, O_RDONLY | O_CLOEXEC);
    for (ssize_t size = 0; (size = read(fd, &chunk[0], sizeof chunk)) > 0;)
        written.append(&chunk[0], static_cast<std::size_t>(size));
    close(fd);
    return {written + got.err, got.status};
}

const std::string on = "\x1b[7m";
const std::string off = "\x1b[27m";

const std::string& gridd2 = expected::gridb;
// D2's table with Tuesday's name and its PH 107 of 14:00 marked, and nothing else.
const std::string markedgridd2 = [] {
    std::string text = gridd2;
    text.replace(text.find("Tuesday"), 7, on + "Tuesday" + off);
    text.replace(text.find("PH 107", text.find("14:00-15:00")), 6, on + "PH 107" + off);
    return text;
}();
const std::string mondayd2 = "Monday 2027-01-04\n09:30-10:30\tPH 117\n10:30-11:30\tPH 117\n"
                             "11:30-12:30\tPH 117\n14:00-15:00\tMA 105\n15:00-16:00\tCH\n";
const std::string tuesdayd2 = "Tuesday 2027-01-05\n14:00-15:00\tPH 107\n15:00-16:00\tBB 101\n";
const std::string markedtuesdayd2 =
    "Tuesday 2027-01-05\n" + on + "14:00-15:00\tPH 107" + off + "\n15:00-16:00\tBB 101\n";
const std::string nowd2 = "now\tTuesday 2027-01-05\t14:00-15:00\tPH 107\n";

// An answer's arguments, and what a terminal that marks shows of it at the probe's clock.
struct markedanswer {
    std::vector<std::string> arguments;
    std::string marked;
    std::string plain;
};

const markedanswer markedanswers[] = {
    {{"--grid", "D2"}, markedgridd2, gridd2},
    {{"--day", "D2"}, markedtuesdayd2, tuesdayd2},
    {{"--day", "D2", "--date", "2027-01-04", "--days", "2"},
     mondayd2 + "\n" + markedtuesdayd2,
     mondayd2 + "\n" + tuesdayd2},
    {{"--next", "D2"}, on + nowd2.substr(0, nowd2.size() - 1) + off + "\n", nowd2},
    // --at stands for now: at 10:00 the next class has not begun, and is not marked.
    {{"--next", "D2", "--at", "2027-01-05T10:00"},
     "next\tTuesday 2027-01-05\t14:00-15:00\tPH 107\n",
     "next\tTuesday 2027-01-05\t14:00-15:00\tPH 107\n"},
    {{"--next", "D2", "--at", "2027-01-04T14:30"},
     on + "now\tMonday 2027-01-04\t14:00-15:00\tMA 105" + off + "\n",
     "now\tMonday 2027-01-04\t14:00-15:00\tMA 105\n"},
};

// Each answer is marked on a terminal whose TERM can show it, under auto left out, given alone or
// by name, and under always; never, NO_COLOR, TERM dumb or unset leave it as a pipe has it.
TEST(TerminalMarks, EachAnswerMarksTodayWhereItMust)
{
    const std::vector<std::string> clock = clockat(tuesdayafternoon);
    for (const markedanswer& each : markedanswers) {
        std::string what;
        for (const std::string& argument : each.arguments)
            what += argument + " ";
        const shownrun piped = onapipe(each.arguments, clock);
        EXPECT_EQ(piped.out, each.plain) << what;
        struct setting {
            const char* shows;
            std::vector<std::string> added; // arguments after the answer's
            std::vector<std::string> environment;
            bool marked;
        };
        const setting settings[] = {
            {"auto, left out", {}, {"TERM=xterm"}, true},
            {"auto, given alone", {"--color"}, {"TERM=xterm", "NO_COLOR="}, true},
            {"auto, by name", {"--color=auto"}, {"TERM=vt100"}, true},
            {"always", {"--color=always"}, {"TERM=dumb", "NO_COLOR=1"}, true},
            {"never", {"--color=never"}, {"TERM=xterm"}, false},
            {"NO_COLOR", {}, {"TERM=xterm", "NO_COLOR=1"}, false},
            {"TERM dumb", {"--color"}, {"TERM=dumb"}, false},
            {"TERM unset", {}, {}, false},
            {"JSON, always", {"--json", "--color=always"}, {"TERM=xterm"}, false},
        };
        for (const setting& each2 : settings) {
            std::vector<std::string> arguments = each.arguments;
            arguments.insert(arguments.end(), each2.added.begin(), each2.added.end());
            std::vector<std::string> environment = clock;
            environment.insert(environment.end(), each2.environment.begin(),
                               each2.environment.end());
            const shownrun shown = onaterminal(arguments, environment);
            EXPECT_EQ(shown.status, 0) << what << each2.shows;
            if (std::string(each2.shows).starts_with("JSON")) {
                EXPECT_EQ(shown.out, onapipe(arguments, environment).out) << what << each2.shows;
                EXPECT_EQ(shown.out.find('\x1b'), std::string::npos) << what << each2.shows;
                continue;
            }
            EXPECT_EQ(shown.out, each2.marked ? each.marked : each.plain) << what << each2.shows;
        }
    }
}

// Into a pipe or a file, auto marks nothing, even where TERM names a terminal; always marks as the
// terminal does.
TEST(TerminalMarks, APipeOrAFileIsMarkedOnlyUnderAlways)
{
    std::vector<std::string> clock = clockat(tuesdayafternoon);
    clock.emplace_back("TERM=xterm");
    char file[] = "/tmp/timetable-marks-XXXXXX";
    const int made = mkstemp(&file[0]);
    ASSERT_GE(made, 0);
    close(made);
    for (const markedanswer& each : markedanswers) {
        std::vector<std::string> always = each.arguments;
        always.emplace_back("--color=always");
        EXPECT_EQ(onapipe(each.arguments, clock).out, each.plain);
        EXPECT_EQ(onapipe(each.arguments, clock, &file[0]).out, each.plain);
        EXPECT_EQ(onapipe(always, clock).out, each.marked);
        EXPECT_EQ(onapipe(always, clock, &file[0]).out, each.marked);
    }
    unlink(&file[0]);
    // The answers that are never marked are as they were, the week and the export among them.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--week", "D2"},
                                                      {"--courses", "D2"},
                                                      {"--find", "D2", "PH"},
                                                      {"--ics", "D2", "--from", "2027-01-04"}}) {
        std::vector<std::string> always = {"--color=always"}; // before --find's TEXT
        always.insert(always.end(), arguments.begin(), arguments.end());
        EXPECT_EQ(onapipe(always, clock).out, onapipe(arguments, clock).out) << arguments.front();
        EXPECT_EQ(onaterminal(arguments, clock).out, onapipe(arguments, clock).out)
            << arguments.front();
    }
}

// Where the clock cannot be read for the marks alone, auto writes the table unmarked, with status
// 0 and no message, and always fails as an answer that needs the clock does.
TEST(TerminalMarks, AClockThatCannotBeReadLeavesAutoUnmarkedAndFailsAlways)
{
    std::vector<std::string> broken = clockat("-1");
    broken.emplace_back("TIMETABLE_PROBE_TIMEFAILS=1");
    broken.emplace_back("TERM=xterm");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--grid", "D2"}, {"--day", "D2", "--date", "2027-01-05"}}) {
        const shownrun shown = onaterminal(arguments, broken);
        EXPECT_EQ(shown.status, 0) << arguments.front();
        EXPECT_EQ(shown.out, arguments.front() == "--grid" ? gridd2 : tuesdayd2);
        std::vector<std::string> always = arguments;
        always.emplace_back("--color=always");
        const shownrun failed = onapipe(always, broken);
        EXPECT_EQ(failed.status, 1) << arguments.front();
        EXPECT_EQ(failed.out, "timetable: cannot read the clock\n") << arguments.front();
    }
}

} // namespace
