// The pieces of the session that need no console: the reads on a given stream, the sign-in's
// category, the setting's check, and the services on in-memory streams.
#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace std::string_literals;

#include "console.h"
#include "expected.h"
#include "services.h"
#include "session.h"
#include "timetabledata.h"

namespace {

struct choicecase {
    const char* input;
    choiceread result;
    int number;       // the number read, when it is one
    const char* rest; // what the read leaves in the input
};

TEST(ReadChoice, StopsInFrontOfWhatCannotContinueTheNumber)
{
    const choicecase cases[] = {
        {"  \n\t 12\nx", choiceread::number, 12, "\nx"},
        {"+007 ", choiceread::number, 7, " "},
        {"-15x", choiceread::number, -15, "x"},
        {"2147483647\n", choiceread::number, 2147483647, "\n"},
        {"-2147483648\n", choiceread::number, -2147483647 - 1, "\n"},
        {"2147483648\n", choiceread::notnumber, 0, "\n"},
        {"-2147483649\n", choiceread::notnumber, 0, "\n"},
        {"x1\n", choiceread::notnumber, 0, "x1\n"},
        {"+-1\n", choiceread::notnumber, 0, "-1\n"},
        {"", choiceread::ended, 0, ""},
        {" \n ", choiceread::ended, 0, ""},
        {"12", choiceread::ended, 0, ""},
        {"-", choiceread::ended, 0, ""},
    };
    for (const auto& each : cases) {
        std::istringstream in(each.input);
        int number = 0;
        EXPECT_EQ(readchoice(in, number), each.result) << each.input;
        if (each.result == choiceread::number) {
            EXPECT_EQ(number, each.number) << each.input;
        }
        if (each.result == choiceread::ended)
            EXPECT_TRUE(in.fail()) << each.input;
        else
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), each.rest) << each.input;
    }
}

TEST(ReadLine, KeepsAtMostItsCapacityAndReadsTheRestAway)
{
    std::istringstream in("short\n0123456789abc\n\nlast");
    std::string text;
    bool longer = true;
    ASSERT_TRUE(readline(in, text, 9, longer));
    EXPECT_EQ(text, "short");
    EXPECT_FALSE(longer);
    ASSERT_TRUE(readline(in, text, 9, longer));
    EXPECT_EQ(text, "012345678");
    EXPECT_TRUE(longer);
    ASSERT_TRUE(readline(in, text, 9, longer));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(longer);
    EXPECT_FALSE(readline(in, text, 9, longer)) << "a last line without its line end is incomplete";
    EXPECT_TRUE(in.fail());
    EXPECT_FALSE(readline(in, text, 9, longer)) << "an ended input stays ended";
}

TEST(ReadTokenChar, SkipsEveryKindOfWhiteSpace)
{
    std::istringstream in(" \t\n\v\f\rx\0"s);
    char ch = 0;
    ASSERT_TRUE(readtokenchar(in, ch));
    EXPECT_EQ(ch, 'x');
    ASSERT_TRUE(readtokenchar(in, ch));
    EXPECT_EQ(ch, '\0') << "a zero character is no white space";
    EXPECT_FALSE(readtokenchar(in, ch));
}

TEST(CategoryFor, TheAccessCodeCheckComesLastAndWins)
{
    const char listed[rollentrylength] = {'1', '4', 'D', '1', '1', 'z', 'x', 'y', 'w'};
    EXPECT_EQ(categoryfor(listed, ""), 2);
    EXPECT_EQ(categoryfor(listed, "14D11z"), 5) << "a code that a list entry begins with";
    EXPECT_EQ(categoryfor(listed, "14D11x"), 2);
    const char zeros[rollentrylength] = {'1', '4', '\0', '1', '1', '0', '0', '0', '0'};
    EXPECT_EQ(categoryfor(zeros, ""), 0);
}

TEST(ValidAdminCode, SixLowercaseLettersOnly)
{
    EXPECT_TRUE(validadmincode("abcxyz"));
    for (const char* bad : {"", "abcxy", "abcxyzz", "abcxyZ", "abc`yz", "abc{yz", "abc yz"})
        EXPECT_FALSE(validadmincode(bad)) << bad;
}

TEST(Services, CategoriesWithoutABatchWriteNothing)
{
    for (const int category : {-1, 0, 5, 6}) {
        std::ostringstream out;
        fulltimetable(category, out);
        currentcourses(category, out);
        EXPECT_EQ(out.str(), "") << category;
    }
}

TEST(Services, AStudentsEditChangesTheirOwnTimetable)
{
    resettimetables();
    std::istringstream in("\n3\nB\nMA 105\n");
    std::ostringstream out;
    edittimetable(2, in, out);
    const std::string changed = expected::header +
                                "MondayPH 117PH 117PH 117MA 105CH\n"
                                "TuesdayPH 107BB 101\nWednesdayMA 105MA TUTCH TUTPH TUT\n"
                                "ThurdayME 113ME 113ME 113MA 105CH\nFridayPH 107BB 101\n" +
                                expected::weekend;
    EXPECT_EQ(out.str(), expected::codetable + expected::changeprompt + changed);
    resettimetables();
    std::ostringstream again;
    fulltimetable(2, again);
    EXPECT_EQ(again.str(), expected::tableb) << "a reset brings the built-in contents back";
}

TEST(Services, TheSearchSeesAStoredText)
{
    resettimetables();
    std::istringstream edit("\n6\nC\nZOO 101\n");
    std::ostringstream ignored;
    edittimetable(3, edit, ignored);
    std::istringstream key("Z\n");
    std::ostringstream found;
    subjectwise(3, key, found);
    EXPECT_EQ(found.str(), expected::searchprompt + "Saturday\t10:30-11:30");
    resettimetables();
}

TEST(Services, AnEditWithoutABatchStoresNothingAndShowsNothing)
{
    resettimetables();
    std::istringstream in("\n1\nA\nX\n");
    std::ostringstream out;
    edittimetable(0, in, out);
    EXPECT_EQ(out.str(), expected::codetable + expected::changeprompt);
    for (int category = 1; category <= 4; ++category) {
        std::ostringstream shown;
        fulltimetable(category, shown);
        EXPECT_EQ(shown.str().find("MondayX"), std::string::npos);
    }
}

// Reads everything that stands in fd until its writers have gone.
std::string readall(int fd)
{
    std::string all;
    char chunk[4096];
    for (ssize_t got = 0; (got = read(fd, chunk, sizeof chunk)) > 0;)
        all.append(chunk, static_cast<std::size_t>(got));
    return all;
}

TEST(ConsoleBuffers, TextLargerThanABlockGoesThroughWholeAndLinesAreFlushed)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string big(3 * consoleblock + 17, 'x');
    {
        consoleoutput buffer(ends[1]);
        std::ostream out(&buffer);
        writeline(out, "first");
        char early[6] = {};
        ASSERT_EQ(read(ends[0], early, sizeof early), 6) << "a line is written as soon as it ends";
        EXPECT_EQ(std::string(early, 6), "first\n");
        writetext(out, big);
        writeline(out, "!");
        EXPECT_TRUE(out.good());
    }
    close(ends[1]);
    EXPECT_EQ(readall(ends[0]), big + "!\n");
    close(ends[0]);
}

TEST(ConsoleBuffers, AWriteThatFailsFailsTheStream)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    const auto previous = signal(SIGPIPE, SIG_IGN);
    consoleoutput buffer(ends[1]);
    std::ostream out(&buffer);
    writeline(out, "nobody reads this");
    EXPECT_TRUE(out.bad());
    signal(SIGPIPE, previous);
    close(ends[1]);
}

// Returns what stands in the pipe now, without waiting.
std::string pending(int fd)
{
    std::string now;
    char chunk[256];
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0)
            break;
        now.append(chunk, static_cast<std::size_t>(got));
    }
    return now;
}

TEST(ConsoleBuffers, AReadFlushesTheTiedOutputOnlyWhenItMustWait)
{
    int input[2];
    int output[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(output), 0);
    ASSERT_EQ(write(input[1], "xy", 2), 2);
    close(input[1]);
    consoleinput inbuffer(input[0]);
    consoleoutput outbuffer(output[1]);
    std::istream in(&inbuffer);
    std::ostream out(&outbuffer);
    in.tie(&out);
    char ch = 0;

    writetext(out, "first");
    ASSERT_TRUE(readtokenchar(in, ch));
    EXPECT_EQ(pending(output[0]), "first") << "nothing was buffered yet, so the read had to wait";
    writetext(out, "second");
    ASSERT_TRUE(readtokenchar(in, ch));
    EXPECT_EQ(pending(output[0]), "") << "the character was already there";
    EXPECT_FALSE(readtokenchar(in, ch));
    EXPECT_EQ(pending(output[0]), "second");
    close(input[0]);
    close(output[0]);
    close(output[1]);
}

TEST(ConsoleBuffers, InputComesInBlocksAndEndsWithItsWriters)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "ab\ncd", 5), 5);
    close(ends[1]);
    consoleinput buffer(ends[0]);
    std::istream in(&buffer);
    std::string line;
    bool longer = false;
    ASSERT_TRUE(readline(in, line, 9, longer));
    EXPECT_EQ(line, "ab");
    EXPECT_FALSE(readline(in, line, 9, longer));
    close(ends[0]);
}

} // namespace
