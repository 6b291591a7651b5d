// The program at a real terminal: every prompt is on the screen before the program waits for what
// it asks, and Ctrl-D at the menu ends it with status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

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

} // namespace
