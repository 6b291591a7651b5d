// The program under hostile conditions: input cut at every byte, huge lines, a reader that goes
// away, a closed input.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <utility>
#include <vector>

#include "exited.h"
#include "expected.h"
#include "runprogram.h"

namespace {

using namespace expected;

struct cutsession {
    const char* shows;
    const char* admin; // nullptr for unset
    std::string input;
    std::string output; // what the whole session writes
};

void PrintTo(const cutsession& s, std::ostream* os)
{
    *os << s.shows;
}

class CutAtEveryByte : public ::testing::TestWithParam<cutsession> {};

// Whatever byte the input ends at, the program ends by itself with status 0, and what it wrote is
// the start of what the whole session writes.
TEST_P(CutAtEveryByte, EndsWithStatusZeroAndAPrefixOfTheWholeOutput)
{
    const cutsession& s = GetParam();
    runoptions options;
    if (s.admin != nullptr)
        options.admin = s.admin;
    const runresult whole = runprogram(s.input, options);
    ASSERT_EQ(whole.status, 0);
    ASSERT_EQ(whole.out, s.output) << "the uncut session, which every cut must be a start of";
    options.timeoutseconds = 1;
    for (std::size_t cut = 0; cut < s.input.size(); ++cut) {
        const runresult part = runprogram(s.input.substr(0, cut), options);
        ASSERT_FALSE(part.timedout) << "cut at byte " << cut;
        ASSERT_EQ(part.status, 0) << "cut at byte " << cut;
        ASSERT_EQ(whole.out.compare(0, part.out.size(), part.out), 0)
            << "cut at byte " << cut << ":\n"
            << part.out;
    }
}

const std::string editedb = header +
                            "MondayPH 117PH 117PH 117MA 105CH\n"
                            "TuesdayPH 107BB 101\n"
                            "WednesdayMA 105MA TUTCH TUTPH TUT\n"
                            "ThurdayME 113ME 113ME 113MA 105CH\n"
                            "FridayPH 107BB 101\n" +
                            weekend;

const std::vector<cutsession> cutsessions = {
    {"a student's session", nullptr, "14D11A023\n1\n2\n8\n",
     signedin("2") + tableb + pass + "You are from D2 batch\n" + courseseven + pass},
    {"the administrator's edit", "qwerty", "qwerty123\n4 x\n2\n3\nB\nMA 105\n8\n",
     signedin("5") + batchmenu + codetable + changeprompt + editedb + pass},
    {"bad choices", nullptr, "14B03xxxx\nabc\n+\n-12\n99999999999\n4\n1x\n8\n",
     signedin("3") + notanumber + pass + notanumber + pass + pass + notanumber + pass + refusal +
         pass + tablec + pass + notanumber + pass},
    {"a search", nullptr, "140020000\n3\n  MA 105\n3\nT\n8\n",
     signedin("1") + searchprompt + searchd1m + pass + searchprompt + searcht + pass},
};

INSTANTIATE_TEST_SUITE_P(Sessions, CutAtEveryByte, ::testing::ValuesIn(cutsessions));

#ifdef TIMETABLE_SANITIZED
// The sanitizers slow every character and keep memory of their own: the lines are shorter there,
// and the memory is judged only in the plain build.
constexpr std::uint64_t hugesize = 16ULL << 20;
constexpr bool judgememory = false;
#else
constexpr std::uint64_t hugesize = 1ULL << 30;
constexpr bool judgememory = true;
#endif
constexpr std::size_t chunk = 1U << 16;
constexpr long memorylimitkib = 16L * 1024;

struct hugeline {
    const char* shows;
    const char* admin;
    std::string before; // the session up to the huge line
    char fill;          // the huge line's character; the line has no line end
    std::string output; // everything the session writes
};

void PrintTo(const hugeline& h, std::ostream* os)
{
    *os << h.shows;
}

class HugeLine : public ::testing::TestWithParam<hugeline> {};

// A line of a gibibyte, typed where the program reads, is read away without the memory growing.
TEST_P(HugeLine, LeavesTheMemoryFlat)
{
    const hugeline& h = GetParam();
    runoptions options;
    if (h.admin != nullptr)
        options.admin = h.admin;
    options.timeoutseconds = 120;
    const runresult got =
        runprogram({{h.before, 1}, {std::string(chunk, h.fill), hugesize / chunk}}, options);
    EXPECT_FALSE(got.timedout);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, h.output);
    if (judgememory) {
        EXPECT_LT(got.maxrsskib, memorylimitkib);
    }
}

const std::string editopening = signedin("5") + batchmenu + codetable;

const std::vector<hugeline> hugelines = {
    {"at the roll-number prompt", nullptr, "", 'x', signedin("0")},
    {"at the choice prompt, in digits", nullptr, "14D11xxxx\n", '7', signedin("2")},
    {"at the subject prompt", nullptr, "14D11xxxx\n3\n", 'C', signedin("2") + searchprompt},
    {"after the edit's choice", "qwerty", "qwertyxxx\n4", ' ', editopening},
    {"at the edit's batch line", "qwerty", "qwertyxxx\n4\n", '2', editopening},
    {"at the edit's day line", "qwerty", "qwertyxxx\n4\n2\n", '3', editopening},
    {"at the edit's slot line", "qwerty", "qwertyxxx\n4\n2\n3\n", 'B', editopening},
    {"at the edit's text line", "qwerty", "qwertyxxx\n4\n2\n3\nB\n", 'M',
     editopening + changeprompt},
};

INSTANTIATE_TEST_SUITE_P(Everywhere, HugeLine, ::testing::ValuesIn(hugelines));

TEST(HugeLine, TheSessionGoesOnAfterALongLineAtTheChoicePrompt)
{
    runoptions options;
    options.timeoutseconds = 120;
    const runresult got = runprogram(
        {{"14D11xxxx\n", 1}, {std::string(chunk, 'q'), hugesize / 4 / chunk}, {"\n1\n8\n", 1}},
        options);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, signedin("2") + notanumber + pass + tableb + pass);
    if (judgememory) {
        EXPECT_LT(got.maxrsskib, memorylimitkib);
    }
}

// A write that takes nothing, or fails with an error that no pipe gives, ends the session with the
// write failure told.
TEST(UnwritableOutput, AWriteOfNothingOrAnyErrorIsAFailure)
{
    const std::pair<const char*, const char*> cases[] = {
        {"mem", "a write takes nothing"},
        {"comm", "a write fails with ESRCH"},
    };
    for (const auto& [file, shows] : cases) {
        runoptions options;
        options.stdoutfd = exitedprocessfile(file, O_WRONLY);
        ASSERT_GE(options.stdoutfd, 0) << shows;
        const runresult got = runprogram("14D11xxxx\n1\n8\n", options);
        close(options.stdoutfd);
        EXPECT_FALSE(got.timedout) << shows;
        EXPECT_EQ(got.status, 1) << shows;
        EXPECT_EQ(got.err, "timetable: cannot write to standard output\n") << shows;
    }
}

// Endless input for a reader that stops after the first line.
runresult runtoclosedreader(bool ignoresigpipe)
{
    runoptions options;
    options.closeoutputearly = true;
    options.ignoresigpipe = ignoresigpipe;
    options.timeoutseconds = 10;
    return runprogram({{"14D11xxxx\n", 1}, {"1\n", hugesize}}, options);
}

TEST(ClosedReader, ThePipeSignalEndsTheProgramPromptly)
{
    const runresult got = runtoclosedreader(false);
    EXPECT_FALSE(got.timedout);
    EXPECT_EQ(got.signal, SIGPIPE);
}

TEST(ClosedReader, WithThePipeSignalIgnoredTheWriteErrorEndsIt)
{
    const runresult got = runtoclosedreader(true);
    EXPECT_FALSE(got.timedout);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, "timetable: cannot write to standard output\n");
}

// Once standard output has failed, nothing more is read: the program ends at once with the write
// failure told, though its input never ends.
TEST(UnwritableOutput, EndsTheProgramAtOnceThoughTheInputNeverEnds)
{
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    runoptions options;
    options.stdoutfd = full;
    options.keepinputopen = true;
    options.timeoutseconds = 5;
    const runresult got = runprogram("", options);
    close(full);
    EXPECT_FALSE(got.timedout) << "the program waited for input after its output had failed";
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, "timetable: cannot write to standard output\n");
}

// A session long enough to fill a pipe many times over: the sign-in, many weeks, and the exit.
const std::string longinput = [] {
    std::string input = "14D11xxxx\n";
    for (int round = 0; round < 2500; ++round)
        input += "1\n";
    return input + "8\n";
}();
const std::string longoutput = [] {
    std::string output = signedin("2");
    for (int round = 0; round < 2500; ++round)
        output += tableb + pass;
    return output;
}();

// Descriptors that the parent left non-blocking, and shares with the program, are waited on: the
// whole session arrives once, byte for byte, however slowly its input comes or its output goes.
TEST(NonBlockingDescriptors, ASlowlyFedInputAndASlowlyReadOutputGiveTheWholeSession)
{
    struct pace {
        const char* shows;
        bool input;
    };
    for (const pace each : {pace{"input fed slowly", true}, pace{"output read slowly", false}}) {
        runoptions options;
        options.nonblockinginput = each.input;
        options.nonblockingoutput = !each.input;
        options.inputchunk = each.input ? 16 : 0;
        options.outputchunk = each.input ? 0 : 4096;
        options.pausemicroseconds = 500;
        options.timeoutseconds = 60;
        const runresult got = runprogram(longinput, options);
        EXPECT_FALSE(got.timedout) << each.shows;
        EXPECT_EQ(got.status, 0) << each.shows;
        EXPECT_EQ(got.err, "") << each.shows;
        EXPECT_TRUE(got.out == longoutput) << each.shows << ": " << got.out.size() << " of "
                                           << longoutput.size() << " bytes, other bytes";
    }
}

// Each option's answer, to a non-blocking output whose pipe is full as the program starts and is
// read slowly, is written whole, as the session's is: the writer waits until the pipe has room.
TEST(NonBlockingDescriptors, EachOptionsAnswerIsWrittenWholeToASlowPipe)
{
    const std::vector<std::string> answers[] = {
        {"--help"},
        {"--version"},
        {"--week", "D2"},
        {"--ics", "D2", "--from", "2027-01-04", "--weeks", "53"},
        {"--day", "D2", "--date", "2027-01-04"},
        {"--next", "D2", "--at", "2027-01-04T09:00"},
    };
    for (const auto& arguments : answers) {
        runoptions plain;
        plain.arguments = arguments;
        plain.environment = {"TZ=UTC", "SOURCE_DATE_EPOCH=0"};
        const runresult whole = runprogram("", plain);
        runoptions slow = plain;
        slow.nonblockingoutput = true;
        slow.outputpipesize = 4096;
        slow.outputprefill = 4096;
        slow.outputchunk = 512;
        slow.pausemicroseconds = 5000;
        slow.timeoutseconds = 60;
        const runresult got = runprogram("", slow);
        EXPECT_EQ(got.status, 0) << arguments[0];
        EXPECT_EQ(got.err, "") << arguments[0];
        EXPECT_TRUE(got.out == whole.out)
            << arguments[0] << ": " << got.out.size() << " of " << whole.out.size() << " bytes";
    }
}

struct unreadableinput {
    const char* shows;
    const char* path;   // standard input opened on this path
    const char* exited; // or on this file of /proc/PID/ for a process that has exited
    int error;          // the error its first read fails with, or 0 for none
    bool closed;        // or standard input closed
};

// The end of the input ends the session quietly; a read that fails is told, with status 1.
TEST(UnreadableInput, TheEndIsQuietAndAFailureIsTold)
{
    const unreadableinput cases[] = {
        {"standard input closed", nullptr, nullptr, EBADF, true},
        {"standard input a directory", "/", nullptr, EISDIR, false},
        {"standard input the stat of a process that has exited", nullptr, "stat", ESRCH, false},
        {"standard input /dev/null", "/dev/null", nullptr, 0, false},
    };
    for (const auto& each : cases) {
        runoptions options;
        options.closestdin = each.closed;
        if (each.path != nullptr)
            options.stdinfile = each.path;
        if (each.exited != nullptr) {
            options.stdinfd = exitedprocessfile(each.exited, O_RDONLY);
            ASSERT_GE(options.stdinfd, 0) << each.shows;
        }
        const runresult got = runprogram("", options);
        if (options.stdinfd >= 0)
            close(options.stdinfd);
        EXPECT_EQ(got.status, each.error == 0 ? 0 : 1) << each.shows;
        EXPECT_EQ(got.out, opening) << each.shows;
        const std::string told = each.error == 0
                                     ? ""
                                     : "timetable: cannot read standard input: " +
                                           std::string(std::strerror(each.error)) + "\n";
        EXPECT_EQ(got.err, told) << each.shows;
    }
}

} // namespace
