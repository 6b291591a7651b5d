// The pieces of the session that need no console: the reads on a given stream, the sign-in's
// category, the setting's check, and the services on in-memory streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace std::string_literals;

#include "answers.h"
#include "arguments.h"
#include "batches.h"
#include "builtins.h"
#include "clock.h"
#include "confine.h"
#include "console.h"
#include "dates.h"
#include "exited.h"
#include "expected.h"
#include "icalendar.h"
#include "json.h"
#include "manpage.h"
#include "request.h"
#include "services.h"
#include "session.h"
#include "shown.h"
#include "timetabledata.h"

namespace {

// A text that the reads take as they take the console's input, held for the reader.
struct textholder {
    explicit textholder(std::string text_) : text(std::move(text_))
    {
    }
    std::string text;
};
class textinput : private textholder, public consolereader {
  public:
    explicit textinput(const std::string& typed)
        : textholder(typed), consolereader(std::string_view(textholder::text))
    {
    }
};

// What the services write, kept in memory for the case to read.
class textoutput : public consolewriter {
  public:
    [[nodiscard]] std::string str() const
    {
        return kept();
    }
};

// Returns the date of the year, month and day.
date ymd(int year, unsigned month, unsigned day)
{
    return date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
}

// Returns the year, month and day of the date.
std::tuple<int, int, int> parts(date day)
{
    return {static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
            static_cast<int>(static_cast<unsigned>(day.day()))};
}

// Ends the test process, and so fails the test, when a case has not finished in ten seconds: a
// retry that never stops shows as a hang.
class watchdog {
  public:
    watchdog()
    {
        alarm(10);
    }
    watchdog(const watchdog&) = delete;
    watchdog& operator=(const watchdog&) = delete;
    watchdog(watchdog&&) = delete;
    watchdog& operator=(watchdog&&) = delete;
    ~watchdog()
    {
        alarm(0);
    }
};

struct choicecase {
    const char* input = "";
    readresult result = readresult::got;
    std::optional<int> number; // the number read; empty for what is no whole number
    const char* rest = "";     // what the read leaves in the input
};

TEST(ReadChoice, StopsInFrontOfWhatCannotContinueTheNumber)
{
    const choicecase cases[] = {
        {"  \n\t 12\nx", readresult::got, 12, "\nx"},
        {"+007 ", readresult::got, 7, " "},
        {"-15x", readresult::got, -15, "x"},
        {"1/", readresult::got, 1, "/"},
        {"1:", readresult::got, 1, ":"},
        {"90\n", readresult::got, 90, "\n"},
        {"2147483647\n", readresult::got, 2147483647, "\n"},
        {"-2147483648\n", readresult::got, -2147483647 - 1, "\n"},
        {"2147483648\n", readresult::got, std::nullopt, "\n"},
        {"-2147483649\n", readresult::got, std::nullopt, "\n"},
        {"-21474836480\n", readresult::got, std::nullopt, "\n"},
        {"x1\n", readresult::got, std::nullopt, "x1\n"},
        {"*1\n", readresult::got, std::nullopt, "*1\n"},
        {"/1\n", readresult::got, std::nullopt, "/1\n"},
        {"+-1\n", readresult::got, std::nullopt, "-1\n"},
        {"", readresult::ended, std::nullopt, ""},
        {" \n ", readresult::ended, std::nullopt, ""},
        {"12", readresult::ended, std::nullopt, ""},
        {"-", readresult::ended, std::nullopt, ""},
    };
    for (const auto& each : cases) {
        textinput in(each.input);
        std::optional<int> number = 99;
        EXPECT_EQ(readchoice(in, number), each.result) << each.input;
        EXPECT_EQ(number, each.number) << each.input;
        if (each.result == readresult::ended)
            EXPECT_EQ(in.state(), readresult::ended) << each.input;
        else
            EXPECT_EQ(in.held(), each.rest) << each.input;
    }
}

TEST(ReadLine, KeepsOneCharacterMoreThanItsCapacityAndReadsTheRestAway)
{
    textinput in("short\n0123456789abc\n012345678\n\na\tb \v\rc\nlast");
    std::string text;
    const std::pair<readresult, std::string> lines[] = {
        {readresult::got, "short"},
        {readresult::got, "0123456789"}, // longer than 9: one more kept, the rest dropped
        {readresult::got, "012345678"},
        {readresult::got, ""},
        {readresult::got, "a\tb \v\rc"}, // white space other than the line end is text
        {readresult::ended, ""},         // a last line without its line end is incomplete
        {readresult::ended, ""},         // an ended input stays ended
    };
    for (const auto& [result, line] : lines) {
        EXPECT_EQ(readline(in, text, 9), result) << line;
        if (result == readresult::got) {
            EXPECT_EQ(text, line);
        }
    }
    EXPECT_EQ(in.state(), readresult::ended);
}

TEST(ReadTokenChar, SkipsEveryKindOfWhiteSpace)
{
    textinput in(" \t\n\v\f\rx\0"s);
    char ch = 0;
    ASSERT_EQ(readtokenchar(in, ch), readresult::got);
    EXPECT_EQ(ch, 'x');
    ASSERT_EQ(readtokenchar(in, ch), readresult::got);
    EXPECT_EQ(ch, '\0') << "a zero character is no white space";
    EXPECT_EQ(readtokenchar(in, ch), readresult::ended);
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

TEST(CategoryFor, ReadsNoFurtherThanTheEntryWhateverTheCodesLength)
{
    // The entry alone on the heap, so that the sanitizers see any read beyond its nine characters.
    struct heldentry {
        char text[rollentrylength];
    };
    static_assert(sizeof(heldentry) == rollentrylength);
    const std::unique_ptr<heldentry> stored(new heldentry{});
    std::memcpy(stored->text, "abcdefghi", rollentrylength);
    const auto& entry = stored->text;
    const std::string whole = "abcdefghi";
    for (std::size_t length = 1; length <= rollentrylength; ++length)
        EXPECT_EQ(categoryfor(entry, whole.substr(0, length)), administrator)
            << "a code of " << length << " characters that the entry begins with";
    EXPECT_EQ(categoryfor(entry, "abcdefghij"), nocategory) << "a code longer than the entry";
    EXPECT_EQ(categoryfor(entry, std::string(4096, 'a')), nocategory);
    EXPECT_EQ(categoryfor(entry, "abcdefghX"), nocategory) << "the ninth character differs";
}

TEST(ValidAdminCode, SixLowercaseLettersOnly)
{
    EXPECT_TRUE(validadmincode("abcxyz"));
    for (const char* bad : {"", "abcxy", "abcxyzz", "abcxyZ", "abc`yz", "abc{yz", "abc yz"})
        EXPECT_FALSE(validadmincode(bad)) << bad;
}

// The filter reads the low half of an argument's word where the machine keeps it: the first four
// bytes of a little-endian word, the last four of a big-endian one.
TEST(FilterArguments, TheLowHalfStandsWhereTheByteOrderPutsIt)
{
    static_assert(lowhalfat(0, std::endian::little) == 16);
    static_assert(lowhalfat(0, std::endian::big) == 20);
    static_assert(lowhalfat(1, std::endian::little) == 24);
    static_assert(lowhalfat(3, std::endian::big) == 44);
    EXPECT_EQ(lowhalfat(3, std::endian::little), 40U);
}

// The compile-time cases read the architecture header as on other targets; they hold whatever
// compiler builds them only while they take away every target macro that the header tests: the
// reserved names (a leading underscore) of its #if lines, but the system's own and __has_include.
TEST(FilterArchCases, TakeAwayEveryTargetMacroTheHeaderTests)
{
    const auto readlines = [](const std::string& path) {
        std::ifstream file(path);
        EXPECT_TRUE(file) << path;
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    };
    const std::regex reserved(R"(\b_[A-Za-z0-9_]+)");
    std::set<std::string> tested;
    for (const std::string& line : readlines(SOURCEDIR "/src/filterarch.h")) {
        if (!line.starts_with("#if") && !line.starts_with("#elif"))
            continue;
        for (std::sregex_iterator at(line.begin(), line.end(), reserved), end; at != end; ++at) {
            if (const std::string name = at->str(); name != "__linux__" && name != "__has_include")
                tested.insert(name);
        }
    }
    std::set<std::string> takenaway;
    for (const std::string& line : readlines(SOURCEDIR "/tests/compiletime/filterarch.cpp")) {
        if (line.starts_with("#undef "))
            takenaway.insert(line.substr(std::strlen("#undef ")));
    }
    EXPECT_GT(tested.size(), 10U) << "the header's target macros were not found";
    EXPECT_EQ(takenaway, tested);
}

TEST(HandledRights, EachLandlockVersionAddsExactlyItsOwnRights)
{
    struct versioncase {
        int version;
        std::uint64_t fs, net, scoped;
    };
    // As the kernel numbers them: a kernel refuses a ruleset with a bit it does not know, so a
    // wrong bit for an older version leaves that kernel's users unconfined.
    const versioncase cases[] = {
        {-1, 0, 0, 0},           {0, 0, 0, 0},
        {1, 0x1fff, 0, 0},       {2, 0x3fff, 0, 0},
        {3, 0x7fff, 0, 0},       {4, 0x7fff, 0x3, 0},
        {5, 0xffff, 0x3, 0},     {6, 0xffff, 0x3, 0x3},
        {7, 0xffff, 0x3, 0x3},   {8, 0xffff, 0x3, 0x3},
        {9, 0x1ffff, 0x3, 0x3},  {10, 0x1ffff, 0xf, 0x3},
        {11, 0x1ffff, 0xf, 0x3}, {12, 0x1ffff, 0xf, 0x3},
        {99, 0x1ffff, 0xf, 0x3},
    };
    for (const auto& each : cases) {
        const landlockrights got = handledrights(each.version);
        EXPECT_EQ(got.fs, each.fs) << "version " << each.version;
        EXPECT_EQ(got.net, each.net) << "version " << each.version;
        EXPECT_EQ(got.scoped, each.scoped) << "version " << each.version;
    }
}

TEST(ParseDate, TakesOnlyDatesThatExistWrittenInFull)
{
    struct datecase {
        const char* text = "";
        std::optional<std::tuple<int, int, int>> date;
    };
    const datecase cases[] = {
        {"2026-12-28", std::tuple{2026, 12, 28}},
        {"2027+01-04", std::nullopt},
        {"2027,01-04", std::nullopt},
        {"2027\x1f"
         "01-04",
         std::nullopt},
        {"2027-01+04", std::nullopt},
        {"2027-01/04", std::nullopt},
        {"2027.01.04", std::nullopt},
        {"2028-02-29", std::tuple{2028, 2, 29}},
        {"2000-02-29", std::tuple{2000, 2, 29}},
        {"0001-01-01", std::tuple{1, 1, 1}},
        {"9998-12-31", std::tuple{9998, 12, 31}},
        {"9999-12-31", std::tuple{9999, 12, 31}},
        {"2026-02-29", std::nullopt},
        {"1900-02-29", std::nullopt},
        {"2026-04-31", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-00-10", std::nullopt},
        {"2026-01-00", std::nullopt},
        {"0000-01-01", std::nullopt},
        {"10000-01-01", std::nullopt},
        {"2027/01-01", std::nullopt},
        {"2027-01/01", std::nullopt},
        {"202/-01-01", std::nullopt},
        {"202:-01-01", std::nullopt},
        {"2027-0x-01", std::nullopt},
        {"2027-01-0:", std::nullopt},
        {"2027-/1-01", std::nullopt},
        {"2026-1-5", std::nullopt},
        {"2026/12/28", std::nullopt},
        {"2026-12-28x", std::nullopt},
        {" 2026-12-28", std::nullopt},
        {"+026-12-28", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& each : cases) {
        const std::optional<date> got = parsedate(each.text);
        ASSERT_EQ(got.has_value(), each.date.has_value()) << each.text;
        if (got) {
            EXPECT_EQ(parts(*got), *each.date) << each.text;
        }
    }
}

TEST(ParseDate, TakesEachMonthsLastDayAndNotTheDayAfterInLeapAndCommonYears)
{
    // The lengths of the months of a common year; February has a day more in a leap year.
    constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const std::pair<int, bool> years[] = {{1900, false}, {2000, true},  {2100, false},
                                          {2024, true},  {2027, false}, {9999, false}};
    for (const auto& [year, leap] : years) {
        for (int month = 1; month <= 12; ++month) {
            const int last = lengths[month - 1] + (leap && month == 2 ? 1 : 0);
            char text[32];
            std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, last);
            const std::optional<date> got = parsedate(text);
            ASSERT_TRUE(got.has_value()) << text;
            EXPECT_EQ(parts(*got), std::tuple(year, month, last)) << text;
            std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, last + 1);
            EXPECT_FALSE(parsedate(text).has_value()) << text;
        }
    }
}

TEST(LatestStart, LeavesTheLastOccurrenceInTheLastYear)
{
    const std::pair<int, std::tuple<int, int, int>> cases[] = {
        {1, {9999, 12, 25}}, {2, {9999, 12, 18}}, {15, {9999, 9, 18}}, {53, {9998, 12, 26}}};
    for (const auto& [weeks, day] : cases) {
        EXPECT_EQ(parts(lateststart(weeks)), day) << weeks;
    }
    EXPECT_EQ(datetext(ymd(1, 2, 3)), "0001-02-03");
    EXPECT_EQ(datetext(ymd(9999, 12, 31)), "9999-12-31");
}

// The clock as the options read it: SOURCE_DATE_EPOCH in place of the current time, and what is
// wrong with either when it cannot stand for today.
// Sets the time zone for the life of the value, and puts the one before it back after.
class timezone {
  public:
    explicit timezone(const char* zone)
    {
        const char* const outer = std::getenv("TZ");
        if (outer != nullptr)
            saved = outer;
        setenv("TZ", zone, 1);
        tzset();
    }
    timezone(const timezone&) = delete;
    timezone& operator=(const timezone&) = delete;
    timezone(timezone&&) = delete;
    timezone& operator=(timezone&&) = delete;
    ~timezone()
    {
        if (saved)
            setenv("TZ", saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::optional<std::string> saved;
};

TEST(Clock, TakesTheCurrentTimeInItsYearsAndTellsWhyNot)
{
    struct clockcase {
        const char* shows = "";
        std::time_t now = 0;
        bool unreadable = false;
        const char* zone = "UTC";
        std::optional<std::tuple<int, int, int>> today;
        const char* err = "";
    };
    // 253402300800 is 10000-01-01T00:00Z.
    const clockcase cases[] = {
        {"the current time", 1798156800, false, "UTC", std::tuple{2026, 12, 25}, ""},
        {"the local date", 1798156800, false, "<-11>11", std::tuple{2026, 12, 24}, ""},
        {"a clock that cannot be read", -1, true, "UTC", std::nullopt,
         "timetable: cannot read the clock\n"},
        {"a clock before 1970", -86400, false, "UTC", std::nullopt,
         "timetable: the clock is set before 1970\n"},
        {"the last second of the last year", 253402300799, false, "UTC", std::tuple{9999, 12, 31},
         ""},
        {"past the last year in UTC, west of it still in the year", 253402300800 + 7200, false,
         "<-11>11", std::nullopt, "timetable: the clock is set past the year 9999 in UTC\n"},
        {"past the last year in the local time zone alone", 253402300800 - 7200, false, "<+02>-2",
         std::nullopt, "timetable: the clock is set past the year 9999 in the local time zone\n"},
        {"the same instant in UTC", 253402300800 - 7200, false, "UTC", std::tuple{9999, 12, 31},
         ""},
    };
    for (const clockcase& each : cases) {
        const timezone zone(each.zone);
        std::ostringstream err;
        const std::optional<clockreading> got = clockfrom(each.now, each.unreadable, err);
        EXPECT_EQ(err.str(), each.err) << each.shows;
        ASSERT_EQ(got.has_value(), each.today.has_value()) << each.shows;
        if (got) {
            EXPECT_EQ(parts(got->today), *each.today) << each.shows;
            EXPECT_EQ(got->now, each.now) << each.shows;
        }
    }
    // SOURCE_DATE_EPOCH gives the export's stamp alone: a whole number of seconds within the years.
    const std::pair<const char*, std::optional<std::time_t>> epochs[] = {
        {"0", 0},
        {"1798156800", 1798156800},
        {"253402300799", 253402300799},
        {"253402300800", std::nullopt},
        {"123\xff", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [epoch, stamp] : epochs) {
        std::ostringstream err;
        EXPECT_EQ(epochstamp(epoch, err), stamp) << epoch;
        EXPECT_EQ(err.str(), stamp ? ""
                                   : "timetable: SOURCE_DATE_EPOCH must be a whole number of "
                                     "seconds from 1970 to the end of 9999\n")
            << epoch;
    }
    // Each message is one that the manual page lists.
    const std::vector<std::regex> patterns = manpage::diagnostics(MANPAGE);
    for (const clockcase& each : cases) {
        const std::string message = each.err;
        if (!message.empty()) {
            EXPECT_TRUE(manpage::listed(patterns, message.substr(0, message.size() - 1)))
                << "not in DIAGNOSTICS: " << message;
        }
    }
}

TEST(ParseCount, TakesAWholeNumberWithinItsBoundsWithNoMoreDigitsThanTheLargest)
{
    struct countcase {
        int fewest = 0;
        int most = 0;
        const char* text = "";
        std::optional<int> count;
    };
    const countcase cases[] = {
        // the days of --day
        {fewestdays, mostdays, "1", 1},
        {fewestdays, mostdays, "366", 366},
        {fewestdays, mostdays, "007", 7},
        {fewestdays, mostdays, "0", std::nullopt},
        {fewestdays, mostdays, "367", std::nullopt},
        {fewestdays, mostdays, "0366", std::nullopt},
        {fewestdays, mostdays, "+7", std::nullopt},
        {fewestdays, mostdays, "", std::nullopt},
        // the weeks of an export
        {fewestweeks, mostweeks, "1", 1},
        {fewestweeks, mostweeks, "9", 9},
        {fewestweeks, mostweeks, "15", 15},
        {fewestweeks, mostweeks, "007", std::nullopt},
        {fewestweeks, mostweeks, "1/", std::nullopt},
        {fewestweeks, mostweeks, "4:", std::nullopt},
        {fewestweeks, mostweeks, "/", std::nullopt},
        {fewestweeks, mostweeks, "53", 53},
        {fewestweeks, mostweeks, "07", 7},
        {fewestweeks, mostweeks, "0", std::nullopt},
        {fewestweeks, mostweeks, "54", std::nullopt},
        {fewestweeks, mostweeks, "-1", std::nullopt},
        {fewestweeks, mostweeks, "+5", std::nullopt},
        {fewestweeks, mostweeks, "", std::nullopt},
        {fewestweeks, mostweeks, "5x", std::nullopt},
        {fewestweeks, mostweeks, "100", std::nullopt},
    };
    for (const countcase& each : cases)
        EXPECT_EQ(parsecount(each.text, each.fewest, each.most), each.count)
            << each.text << " in " << each.fewest << " to " << each.most;
}

TEST(BatchNamed, NamesAndRollNumbersPlaceAStudentAsTheSignInDoes)
{
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"D1", 1},
        {"D4", 4},
        {"14D11xxxx", 2},
        {"14B03    ", std::nullopt}, // five bytes but blanks
        {"14B03xxxx", 3},
        {"14D11 A023", 2}, // blanks anywhere are skipped, as the sign-in skips them
        {" 14D11\tA0\n23 ", 2},
        {"14D11\tA02", std::nullopt}, // eight
        {"140049999", 4},
        {"d1", 1},
        {"d4", 4},
        {"dd1", std::nullopt},
        {" D1", 1}, // the blanks around a name are left out, as around a roll number
        {"d2 ", 2},
        {"\tD3\n", 3},
        {"D 1", std::nullopt}, // not those inside it
        {" ", std::nullopt},
        {"D5", std::nullopt},
        {"D0", std::nullopt},
        {"14d11xxxx", std::nullopt},
        {"14D11xxx", std::nullopt},
        {"14D11xxxxx", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, batch] : cases)
        EXPECT_EQ(batchnamed(name), batch) << name;
}

// Joins the folded lines of an iCalendar text again: each line end and the blank after it go.
std::string unfolded(const std::string& text)
{
    std::string joined;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            return joined + "<no line end>";
        joined += text.substr(at, end - at);
        at = end + 2;
        if (at < text.size()) {
            if (text[at] != ' ')
                return joined + "<a second line>";
            ++at;
        }
    }
    return joined;
}

TEST(ContentLine, FoldsAt75OctetsWithoutSplittingACharacter)
{
    const std::string ascii(200, 'x');
    std::string letters;
    for (int i = 0; i < 60; ++i)
        letters += "\xc3\xa9"; // é, two octets
    for (const std::string& line :
         {std::string(75, 'y'), std::string(76, 'z'), ascii, "SUMMARY:" + letters}) {
        std::ostringstream out;
        writecontentline(out, line);
        const std::string text = out.str();
        EXPECT_EQ(unfolded(text), line);
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find("\r\n", at);
            ASSERT_NE(end, std::string::npos);
            EXPECT_LE(end - at, 75U) << "a line longer than 75 octets";
            if (end < text.size() - 2) {
                const auto next = static_cast<unsigned char>(text[end + 3]);
                EXPECT_NE(next & 0xC0U, 0x80U) << "a fold inside a character";
            }
            at = end + 2;
        }
    }
    std::ostringstream exact;
    writecontentline(exact, std::string(75, 'y'));
    EXPECT_EQ(exact.str(), std::string(75, 'y') + "\r\n") << "75 octets fit on one line";
    std::ostringstream folded;
    writecontentline(folded, std::string(76, 'z'));
    EXPECT_EQ(folded.str(), std::string(75, 'z') + "\r\n z\r\n");
}

TEST(ContentLine, FoldsBytesOfNoCharacterWithoutHanging)
{
    // Bytes that continue a character with none begun, and a character cut short: each fold still
    // moves on, and no line grows past 75 octets.
    for (const std::string& line :
         {std::string(200, '\x80'), "x" + std::string(160, '\xbf'), std::string(100, '\xe2')}) {
        const watchdog guard;
        std::ostringstream out;
        writecontentline(out, line);
        EXPECT_EQ(unfolded(out.str()), line);
        std::istringstream lines(out.str());
        for (std::string each; std::getline(lines, each);)
            EXPECT_LE(each.size(), 76U) << "75 octets and the carriage return";
    }
}

// The instant of the date and minute of the day in UTC.
std::time_t utcinstant(date day, int minute)
{
    return std::chrono::sys_seconds(std::chrono::sys_days(day)).time_since_epoch().count() +
           60L * minute;
}

// A week without a class: every entry written out, since g++ 12 cannot evaluate a table whose
// entries are left to their defaults.
#define NOCLASSES                                                                                  \
    {                                                                                              \
        "", "", "", "", "", "", "", ""                                                             \
    } // NOLINT(cppcoreguidelines-macro-usage)
constexpr batchslots emptyweek = {NOCLASSES, NOCLASSES, NOCLASSES, NOCLASSES,
                                  NOCLASSES, NOCLASSES, NOCLASSES};

// The next class is searched for from now on, across into the next week.
TEST(NextClass, CrossesIntoTheNextWeekAndFindsNothingInAnEmptyWeek)
{
    const timezone utc("UTC");
    const date wednesday = ymd(2027, 1, 6);
    EXPECT_FALSE(nextclass(emptyweek, wednesday, utcinstant(wednesday, 0)).has_value())
        << "a week without a class";
    std::ostringstream none;
    writenextclass(nextclass(emptyweek, wednesday, utcinstant(wednesday, 0)), none);
    EXPECT_EQ(none.str(), "no classes in the week\n");

    constexpr batchslots one = {NOCLASSES, NOCLASSES, {"", " ONLY 1 ", "", "", "", "", "", ""},
                                NOCLASSES, NOCLASSES, NOCLASSES,
                                NOCLASSES};
    struct nextcase {
        int minute;
        date expected;
        bool begun;
    };
    const nextcase cases[] = {
        {0, wednesday, false},                   // before it, its own day
        {9 * 60 + 30, wednesday, true},          // at its start
        {10 * 60 + 29, wednesday, true},         // in its last minute
        {10 * 60 + 30, ymd(2027, 1, 13), false}, // at its end: the next week's
        {23 * 60 + 59, ymd(2027, 1, 13), false},
    };
    for (const nextcase& each : cases) {
        const std::optional<comingclass> got =
            nextclass(one, wednesday, utcinstant(wednesday, each.minute));
        ASSERT_TRUE(got.has_value()) << each.minute;
        EXPECT_EQ(parts(got->on), parts(each.expected)) << each.minute;
        EXPECT_EQ(got->begun, each.begun) << each.minute;
        EXPECT_EQ(got->what.day, 2) << each.minute;
        EXPECT_EQ(got->what.slot, 1) << each.minute;
        EXPECT_EQ(got->what.entry, "ONLY 1") << each.minute;
    }
    const date thursday = ymd(2027, 1, 7);
    const std::optional<comingclass> fromthursday =
        nextclass(one, thursday, utcinstant(thursday, 0));
    ASSERT_TRUE(fromthursday.has_value());
    EXPECT_EQ(parts(fromthursday->on), parts(ymd(2027, 1, 13)));
    std::ostringstream line;
    writenextclass(fromthursday, line);
    EXPECT_EQ(line.str(), "next\tWednesday 2027-01-13\t09:30-10:30\tONLY 1\n");
}

// Where the clock goes back an hour, a class is under way from the first time its start is shown
// to the last time its end is, and the one that started first is named while two are.
TEST(NextClass, TakesAnHourShownTwiceByItsInstants)
{
    // On Monday 2027-11-01 the clock goes back from 10:45 to 9:45 (15:45 UTC).
    const timezone shifting("XST5XDT,M3.2.1/15,M11.1.1/10:45");
    constexpr batchslots two = {{"", "FIRST", "SECOND", "", "", "", "", ""},
                                NOCLASSES,
                                NOCLASSES,
                                NOCLASSES,
                                NOCLASSES,
                                NOCLASSES,
                                NOCLASSES};
    const date monday = ymd(2027, 11, 1);
    struct twicecase {
        const char* shows;
        std::time_t now;
        const char* entry;
        bool begun;
    };
    // The first 10:00 is 14:00 UTC, the second 15:00 UTC; the last 10:30 is 15:30 UTC.
    const twicecase cases[] = {
        {"the first 10:00", utcinstant(monday, 14 * 60), "FIRST", true},
        {"the first 10:40, both under way", utcinstant(monday, 14 * 60 + 40), "FIRST", true},
        {"the second 10:00", utcinstant(monday, 15 * 60), "FIRST", true},
        {"the second 10:30: the first over", utcinstant(monday, 15 * 60 + 30), "SECOND", true},
    };
    for (const twicecase& each : cases) {
        const std::optional<comingclass> got = nextclass(two, monday, each.now);
        ASSERT_TRUE(got.has_value()) << each.shows;
        EXPECT_EQ(got->what.entry, each.entry) << each.shows;
        EXPECT_EQ(got->begun, each.begun) << each.shows;
    }
    EXPECT_EQ(instantsof({monday, {10, 0}}).size(), 2U);
    EXPECT_EQ(instantsof({monday, {9, 30}}).size(), 1U);
}

// A class whose start the clock skips is not named; one whose end it skips ends at the jump.
TEST(NextClass, SkipsAClassInAGap)
{
    // On Monday 2027-03-08 the clock goes from 14:59:59 to 16:00 (20:00 UTC).
    const timezone shifting("XST5XDT,M3.2.1/15,M11.1.1/10:45");
    constexpr batchslots week = {{"", "", "", "", "BEFORE", "INSIDE", "", ""},
                                 {"LATER", "", "", "", "", "", "", ""},
                                 NOCLASSES,
                                 NOCLASSES,
                                 NOCLASSES,
                                 NOCLASSES,
                                 NOCLASSES};
    const date monday = ymd(2027, 3, 8);
    EXPECT_TRUE(instantsof({monday, {15, 0}}).empty());
    const std::optional<comingclass> during = nextclass(week, monday, utcinstant(monday, 19 * 60));
    ASSERT_TRUE(during.has_value());
    EXPECT_EQ(during->what.entry, "BEFORE") << "14:00 is under way until the jump";
    EXPECT_TRUE(during->begun);
    const std::optional<comingclass> after = nextclass(week, monday, utcinstant(monday, 20 * 60));
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->what.entry, "LATER") << "the 15:00 class never runs";
    EXPECT_FALSE(after->begun);
}

// A day's classes are the eight slots' entries, the last at 17:00 included, and no more: the
// empty column after the slots is no slot.
TEST(ClassesOf, ReadsTheEightSlotsAndTheBlanksAroundEachEntryGo)
{
    constexpr batchslots full = {{"8:30", "", "", "", "", "", " IN A ", "LAST 17:00"},
                                 NOCLASSES,
                                 NOCLASSES,
                                 NOCLASSES,
                                 NOCLASSES,
                                 NOCLASSES,
                                 NOCLASSES};
    const std::vector<lesson> classes = classesof(full, 0);
    ASSERT_EQ(classes.size(), 3U);
    EXPECT_EQ(classes[0].slot, 0);
    EXPECT_EQ(classes[1].entry, "IN A");
    EXPECT_EQ(classes[2].slot, slotcount - 1);
    EXPECT_EQ(classes[2].entry, "LAST 17:00");
    EXPECT_EQ(slottimes(slots[slotcount - 1]), "17:00-18:00");
    EXPECT_TRUE(classesof(full, 1).empty());
}

// The grid shows only the days and slots that hold a class; an entry longer than a day's name
// widens every column, whole, and the blanks around an entry go; no line ends in a blank.
TEST(Grid, WidensItsColumnsForALongEntryAndLeavesOutWhatHoldsNoClass)
{
    constexpr batchslots week = {{"", "", "A", "", "", "", "", ""},
                                 NOCLASSES,
                                 {"", "", " A LONGER ENTRY ", "", "", "", "", "LATE"},
                                 NOCLASSES,
                                 NOCLASSES,
                                 NOCLASSES,
                                 {"", "", "", "", "", "", "", "SUN"}};
    std::ostringstream out;
    writegrid(week, out);
    EXPECT_EQ(out.str(), "             Monday          Wednesday       Sunday\n"
                         "10:30-11:30  A               A LONGER ENTRY\n"
                         "17:00-18:00                  LATE            SUN\n");
    std::ostringstream none;
    writegrid(emptyweek, none);
    EXPECT_EQ(none.str(), "no classes\n");
}

// Returns the text with the marks' sequences taken out.
std::string unmarked(std::string text)
{
    for (const std::string_view mark : {markstart, markend})
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
            text.erase(at, mark.size());
    return text;
}

// Today's marks: the class under way today, or else the next to start today; none once today's
// classes are over, and nothing but the day on a day without classes.
TEST(Marks, NameTodaysClassUnderWayOrNextAndNothingOnceTheDayIsOver)
{
    const timezone utc("UTC");
    const date tuesday = ymd(2027, 1, 5); // batch D2: PH 107 at 14:00, BB 101 at 15:00
    const date saturday = ymd(2027, 1, 9);
    struct markcase {
        date day{};
        int minute = 0;
        std::optional<int> slot;
    };
    const markcase cases[] = {
        {tuesday, 8 * 60, 4},       // before the day's first class: the next to start
        {tuesday, 14 * 60 + 30, 4}, // under way
        {tuesday, 15 * 60, 5},      // the first has ended as the second starts
        {tuesday, 16 * 60, std::nullopt},
        {saturday, 10 * 60, std::nullopt},
    };
    for (const markcase& each : cases) {
        const todaymarks got = marksof(entriesb, each.day, utcinstant(each.day, each.minute));
        EXPECT_EQ(got.today, each.day) << each.minute;
        EXPECT_EQ(got.slot, each.slot) << each.minute;
    }
}

// A marked grid marks today's name and its class's entry alone: taken out, the sequences leave
// the unmarked grid, so that no column moves; a day that the grid does not show marks nothing.
TEST(Grid, MarksTodaysNameAndItsClassWithoutMovingAColumn)
{
    std::ostringstream plain;
    writegrid(entriesb, plain);
    std::ostringstream marked;
    writegrid(entriesb, marked, {ymd(2027, 1, 5), 4});
    const std::string on(markstart);
    const std::string off(markend);
    EXPECT_EQ(unmarked(marked.str()), plain.str());
    std::istringstream lines(marked.str());
    std::string header;
    std::getline(lines, header);
    EXPECT_EQ(header, "             Monday     " + on + "Tuesday" + off +
                          "    Wednesday  Thursday   Friday");
    EXPECT_NE(marked.str().find("14:00-15:00  MA 105     " + on + "PH 107" + off + "     MA TUT"),
              std::string::npos)
        << marked.str();
    const std::string all = marked.str();
    EXPECT_EQ(std::count(all.begin(), all.end(), '\x1b'), 4);
    // The last column, whose blanks are cut, ends in the mark's end.
    std::ostringstream friday;
    writegrid(entriesb, friday, {ymd(2027, 1, 8), 5});
    EXPECT_NE(friday.str().find("CH         BB 101     CH TUT     CH         " + on + "BB 101" +
                                off + "\n"),
              std::string::npos)
        << friday.str();
    std::ostringstream saturday;
    writegrid(entriesb, saturday, {ymd(2027, 1, 9), std::nullopt});
    EXPECT_EQ(saturday.str(), plain.str());
}

// --day marks its class's line in today's block alone, never a date's line; --next marks a class
// under way, and not the next one to start.
TEST(Marks, DayMarksTodaysLineAndNextAClassUnderWay)
{
    const batchfacts& d2 = batches[1];
    const std::string on(markstart);
    const std::string off(markend);
    std::ostringstream span;
    writedays(d2, ymd(2027, 1, 4), 3, span, {ymd(2027, 1, 5), 5});
    EXPECT_EQ(span.str(), "Monday 2027-01-04\n09:30-10:30\tPH 117\n10:30-11:30\tPH 117\n"
                          "11:30-12:30\tPH 117\n14:00-15:00\tMA 105\n15:00-16:00\tCH\n\n"
                          "Tuesday 2027-01-05\n14:00-15:00\tPH 107\n" +
                              on + "15:00-16:00\tBB 101" + off +
                              "\n\n"
                              "Wednesday 2027-01-06\n14:00-15:00\tMA TUT\n15:00-16:00\tCH TUT\n"
                              "16:00-17:00\tPH TUT\n");
    const comingclass underway{{1, 4, "PH 107"}, ymd(2027, 1, 5), true};
    const comingclass coming{{1, 4, "PH 107"}, ymd(2027, 1, 5), false};
    std::ostringstream now;
    writenextclass(underway, now, true);
    EXPECT_EQ(now.str(), on + "now\tTuesday 2027-01-05\t14:00-15:00\tPH 107" + off + "\n");
    std::ostringstream next;
    writenextclass(coming, next, true);
    EXPECT_EQ(next.str(), "next\tTuesday 2027-01-05\t14:00-15:00\tPH 107\n");
    std::ostringstream plain;
    writenextclass(underway, plain, false);
    EXPECT_EQ(plain.str(), "now\tTuesday 2027-01-05\t14:00-15:00\tPH 107\n");
}

// auto marks only a terminal whose TERM can show it and where NO_COLOR asks for nothing; always
// marks whatever they are, never nothing; only --grid, --day and --next as text are marked.
TEST(Marks, AutoMarksOnlyATerminalThatCanShowIt)
{
    struct colorcase {
        const char* nocolor;
        const char* term;
        answer what;
        colorwhen color;
        bool json;
        bool terminal;
        bool marked;
    };
    const colorcase cases[] = {
        {nullptr, "xterm", answer::grid, colorwhen::automatic, false, true, true},
        {"", "vt100", answer::day, colorwhen::automatic, false, true, true},
        {nullptr, "linux", answer::next, colorwhen::automatic, false, true, true},
        {nullptr, "xterm", answer::grid, colorwhen::automatic, false, false, false},
        {"1", "xterm", answer::grid, colorwhen::automatic, false, true, false},
        {nullptr, "dumb", answer::grid, colorwhen::automatic, false, true, false},
        {nullptr, nullptr, answer::grid, colorwhen::automatic, false, true, false},
        {nullptr, "", answer::grid, colorwhen::automatic, false, true, false},
        {"1", nullptr, answer::grid, colorwhen::always, false, false, true},
        {nullptr, "xterm", answer::grid, colorwhen::never, false, true, false},
        {nullptr, "xterm", answer::grid, colorwhen::always, true, true, false},
        {nullptr, "xterm", answer::week, colorwhen::always, false, true, false},
        {nullptr, "xterm", answer::ics, colorwhen::always, false, true, false},
        {nullptr, "xterm", answer::courses, colorwhen::always, false, true, false},
        {nullptr, "xterm", answer::find, colorwhen::always, false, true, false},
    };
    for (const colorcase& each : cases) {
        request asked;
        asked.what = each.what;
        asked.color = each.color;
        asked.json = each.json;
        EXPECT_EQ(marksanswer(asked, each.terminal, each.nocolor, each.term), each.marked)
            << static_cast<int>(each.what) << " " << static_cast<int>(each.color) << " "
            << each.terminal << " " << (each.nocolor != nullptr ? each.nocolor : "(unset)") << " "
            << (each.term != nullptr ? each.term : "(unset)");
    }
}

// A JSON string escapes the quotation mark, the backslash and every control character, keeps
// well-formed UTF-8 and writes each byte of none as U+FFFD.
TEST(JsonString, EscapesWhatRfc8259AsksAndIsAlwaysValid)
{
    const std::pair<std::string, std::string> cases[] = {
        {"CH 117", R"("CH 117")"},
        {"", R"("")"},
        {R"(a"b\c/d)", R"("a\"b\\c/d")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {"\x01\x1b[1m\x1f\x7f"s, "\"\\u0001\\u001b[1m\\u001f\x7f\""},
        {"a\0b"s, R"("a\u0000b")"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x85",
         "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x85\""},
        {"\xff\xc3(\xed\xa0\x80", R"("\ufffd\ufffd(\ufffd\ufffd\ufffd")"},
        {"cut \xe2\x82", R"("cut \ufffd\ufffd")"},
    };
    for (const auto& [text, written] : cases)
        EXPECT_EQ(jsonstring(text), written) << visible(text);
}

// Each answer's JSON writes its fields from the entries, a class the same object everywhere.
TEST(JsonAnswers, WriteTheEntriesOfTheWeekTheyAreGiven)
{
    constexpr batchslots week = {{"", "", " Q\"B\\ ", "", "", "", "", ""},
                                 NOCLASSES,
                                 NOCLASSES,
                                 NOCLASSES,
                                 NOCLASSES,
                                 NOCLASSES,
                                 NOCLASSES};
    const batchfacts batch{"D9", "9", "", coursesd1d3, {}, week};
    const std::string lesson =
        R"({"weekday":"Monday","start":"10:30","end":"11:30","entry":"Q\"B\\"})";
    std::ostringstream found;
    writejsonfound(batch, "q\"", found);
    EXPECT_EQ(found.str(), R"({"batch":"D9","classes":[)" + lesson + "]}\n");
    std::ostringstream grid;
    writejsongrid(batch, grid);
    std::string weekdays = R"({"weekday":"Monday","classes":[)" + lesson + "]}";
    for (const char* day : {"Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"})
        weekdays += std::string(R"(,{"weekday":")") + day + R"(","classes":[]})";
    EXPECT_EQ(grid.str(), R"({"batch":"D9","days":[)" + weekdays + "]}\n");
    std::ostringstream next;
    writejsonnext(
        batch, comingclass{{0, 2, "Q\"B\\"}, date{std::chrono::year{2027} / 1 / 4}, false}, next);
    EXPECT_EQ(next.str(),
              "{\"batch\":\"D9\",\"state\":\"next\",\"date\":\"2027-01-04\",\"class\":" + lesson +
                  "}\n");
}

TEST(Day, NamesTheDayOfTheDatesRow)
{
    EXPECT_EQ(dayname(3), "Thursday") << "spelt as a date line spells it, not as the row's label";
    EXPECT_EQ(dayrowof(ymd(2027, 1, 4)), 0);
    EXPECT_EQ(dayrowof(ymd(2027, 1, 10)), 6);
    EXPECT_EQ(dayrowof(ymd(1, 1, 1)), 0) << "a Monday";
}

// A copy of a text that ends where a page that can be neither read nor written begins, so that
// any read past its end faults, in every build.
class guardedtext {
  public:
    explicit guardedtext(std::string_view text)
        : page(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))),
          mapped(
              mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))
    {
        if (mapped == MAP_FAILED || text.size() > page ||
            mprotect(static_cast<char*>(mapped) + page, page, PROT_NONE) != 0)
            throw std::runtime_error("cannot map a guarded page");
        char* const start = static_cast<char*>(mapped) + page - text.size();
        std::memcpy(start, text.data(), text.size());
        held = {start, text.size()};
    }
    guardedtext(const guardedtext&) = delete;
    guardedtext& operator=(const guardedtext&) = delete;
    guardedtext(guardedtext&&) = delete;
    guardedtext& operator=(guardedtext&&) = delete;
    ~guardedtext()
    {
        munmap(mapped, 2 * page);
    }
    [[nodiscard]] std::string_view view() const
    {
        return held;
    }

  private:
    std::size_t page;
    void* mapped;
    std::string_view held;
};

// The texts that end in the middle of what their readers look at in pairs (a line end, a
// backslash, a character's bytes) are read to their last byte and no further.
TEST(GuardedText, NoReaderLooksPastTheEnd)
{
    const std::pair<std::string_view, std::string_view> icstexts[] = {
        {"ends in CR\r", "ends in CR\\n"},
        {"ends in CR LF\r\n", "ends in CR LF\\n"},
        {"\r", "\\n"},
        {"a\\", "a\\\\"},
        {"caf\xc3", "caf\xc3"},
    };
    for (const auto& [text, written] : icstexts)
        EXPECT_EQ(icstext(guardedtext(text).view()), written);
    const std::pair<std::string_view, std::string_view> shown[] = {
        {"a\xc3", "a\\303"},
        {"\xe2\x82", R"(\342\202)"},
        {"x\\", "x\\\\"},
    };
    for (const auto& [text, written] : shown)
        EXPECT_EQ(visible(guardedtext(text).view()), written);
}

TEST(IcsText, EscapesWhatTheTextValuesEscape)
{
    EXPECT_EQ(icstext("CH 117"), "CH 117");
    EXPECT_EQ(icstext("a;b,c\\d\ne"), "a\\;b\\,c\\\\d\\ne");
    EXPECT_EQ(icstext(""), "");
    // Every line end, whatever its form, is one escaped line end; a tab stays; no other control
    // character can be written in a text value, and goes.
    EXPECT_EQ(icstext("a\r\nb\rc\n\nd"), "a\\nb\\nc\\n\\nd");
    EXPECT_EQ(icstext("a\tb"), "a\tb");
    EXPECT_EQ(icstext("a\x01\x1b[1m\x7f\0b"s), "a[1mb");
    EXPECT_EQ(icstext("caf\xc3\xa9 \xe2\x82\xac"), "caf\xc3\xa9 \xe2\x82\xac");
    EXPECT_EQ(icstext("a\x1f b\x20"), "a b ") << "the unit separator is the last control byte";
    EXPECT_EQ(icstext("ends in CR\r"), "ends in CR\\n") << "nothing is read past the end";
    EXPECT_EQ(icstext(std::string_view("a\rb", 2)), "a\\n");
    EXPECT_EQ(icstext("entry\r\n"), "entry\\n") << "a CR LF that ends the text is one line end";
}

TEST(Visible, ShowsControlBytesInOctalAndTheRestAsItIs)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain --text 'quoted' \\", "plain --text 'quoted' \\\\"},
        {"\\033", R"(\\033)"},
        // NOLINTBEGIN(misc-misleading-bidirectional): the bidirectional controls are the cases
        {"a\xe2\x80\xae"
         "b",
         R"(a\342\200\256b)"},                       // U+202E, right-to-left override
        {"\xe2\x81\xa6", R"(\342\201\246)"},         // U+2066
        {"\xe2\x80\x8b", R"(\342\200\213)"},         // U+200B, zero width space
        {"\xe2\x80\xa8", R"(\342\200\250)"},         // U+2028, line separator
        {"\xef\xbb\xbf", R"(\357\273\277)"},         // U+FEFF
        {"\xc2\xad", R"(\302\255)"},                 // U+00AD, soft hyphen
        {"\xf3\xa0\x80\x81", R"(\363\240\200\201)"}, // U+E0001, language tag
        // NOLINTEND(misc-misleading-bidirectional)
        {"\xe2\x80\xa7\xe2\x80\xaf", "\xe2\x80\xa7\xe2\x80\xaf"}, // U+2027, U+202F show
        {"\x1b[31m", R"(\033[31m)"},
        {std::string("a\0b", 3), R"(a\000b)"},
        {"\x7f\x1f", R"(\177\037)"},
        {"\xc2\x9b\xc2\x80", R"(\302\233\302\200)"},
        {"\xc2\xa0\xc3\xa9", "\xc2\xa0\xc3\xa9"},
        {"\xc2", R"(\302)"},
        {"x\xc2", R"(x\302)"},
        {"\x9b"
         "31m",
         R"(\23331m)"},
        {"\xc2\x7f", R"(\302\177)"},
        {"\xc2\x80", R"(\302\200)"},
        {"\xc2\x9f", R"(\302\237)"},
        {"\xc2\xa0", "\xc2\xa0"},
        {"\xc3\x80", "\xc3\x80"},
        {"\xc3\xa9\xc3", "\xc3\xa9\\303"},
        {"\xe2\x82\xac \xf0\x9f\x98\x80", "\xe2\x82\xac \xf0\x9f\x98\x80"},
        {"\xc0\xaf", R"(\300\257)"},                 // an overlong form of '/'
        {"\xe0\x80\xaf", R"(\340\200\257)"},         // another
        {"\xed\xa0\x80", R"(\355\240\200)"},         // a surrogate
        {"\xf4\x90\x80\x80", R"(\364\220\200\200)"}, // past U+10FFFF
        {"\xe2\x82", R"(\342\202)"},                 // cut short
        {"\xff\xfe", R"(\377\376)"},
        // The leads of four bytes below F4 begin characters of every plane they reach.
        {"\xf1\x80\x80\x80", "\xf1\x80\x80\x80"}, // U+40000
        {"\xf3\xbf\xbf\xbf", "\xf3\xbf\xbf\xbf"}, // U+FFFFF
        // The first and last code points of ranges of format characters, and their neighbours
        // outside them.
        {"\xe0\xa2\x8f", "\xe0\xa2\x8f"},            // U+088F, shown as it is
        {"\xe0\xa2\x90", R"(\340\242\220)"},         // U+0890, a format character
        {"\xe0\xa2\x91", R"(\340\242\221)"},         // U+0891, a format character
        {"\xe0\xa2\x92", "\xe0\xa2\x92"},            // U+0892, shown as it is
        {"\xe0\xa3\xa2", R"(\340\243\242)"},         // U+08E2, a format character
        {"\xe0\xa3\xa3", "\xe0\xa3\xa3"},            // U+08E3, shown as it is
        {"\xe1\xa0\x8d", "\xe1\xa0\x8d"},            // U+180D, shown as it is
        {"\xe1\xa0\x8e", R"(\341\240\216)"},         // U+180E, a format character
        {"\xef\xbb\xbe", "\xef\xbb\xbe"},            // U+FEFE, shown as it is
        {"\xef\xbb\xbf", R"(\357\273\277)"},         // U+FEFF, a format character
        {"\xef\xbc\x80", "\xef\xbc\x80"},            // U+FF00, shown as it is
        {"\xf0\x91\x83\x8c", "\xf0\x91\x83\x8c"},    // U+110CC, shown as it is
        {"\xf0\x91\x83\x8d", R"(\360\221\203\215)"}, // U+110CD, a format character
        {"\xf0\x91\x83\x8e", "\xf0\x91\x83\x8e"},    // U+110CE, shown as it is
        {"\xf0\x93\x90\xaf", "\xf0\x93\x90\xaf"},    // U+1342F, shown as it is
        {"\xf0\x93\x90\xb0", R"(\360\223\220\260)"}, // U+13430, a format character
    };
    for (const auto& [argument, shown] : cases)
        EXPECT_EQ(visible(argument), shown) << shown;
}

// The services change the process-wide timetables: every case starts from, and leaves, the
// built-in contents.
class Services : public ::testing::Test {
  protected:
    void SetUp() override
    {
        restorebuiltins();
    }
    void TearDown() override
    {
        restorebuiltins();
    }
};

TEST_F(Services, CategoriesWithoutABatchWriteNothing)
{
    for (const int category : {-1, 0, 5, 6}) {
        textoutput out;
        fulltimetable(category, out);
        currentcourses(category, out);
        EXPECT_EQ(out.str(), "") << category;
    }
}

TEST_F(Services, TheAdministratorsEditChangesTheChosenTimetable)
{
    textinput in("\n2\n3\nB\nMA 105\n");
    textoutput out;
    edittimetable(administrator, in, out);
    const std::string changed = expected::header +
                                "MondayPH 117PH 117PH 117MA 105CH\n"
                                "TuesdayPH 107BB 101\nWednesdayMA 105MA TUTCH TUTPH TUT\n"
                                "ThurdayME 113ME 113ME 113MA 105CH\nFridayPH 107BB 101\n" +
                                expected::weekend;
    EXPECT_EQ(out.str(),
              expected::batchmenu + expected::codetable + expected::changeprompt + changed);
    restorebuiltins();
    textoutput again;
    fulltimetable(2, again);
    EXPECT_EQ(again.str(), expected::tableb) << "putting the cells back shows the built-in ones";
}

// Edits that store a text, and the search that must then find it; the second text begins with a
// byte past ASCII, as no built-in cell does.
struct storedtext {
    const char* edit;
    int category;
    const char* key;
    const char* found;
};
const storedtext storedtexts[] = {
    {"\n3\n6\nC\nZOO 101\n", 3, "Z\n", "Saturday\t10:30-11:30"},
    {"\n1\n2\nC\n\xe9t\xe9\n", 1, "\xe9\n", "Tuesday\t10:30-11:30"},
};

// Stores the case's text as the administrator's edit does.
void store(const storedtext& each)
{
    textinput edit(each.edit);
    textoutput ignored;
    edittimetable(administrator, edit, ignored);
}

TEST_F(Services, TheSearchSeesAStoredText)
{
    for (const storedtext& each : storedtexts) {
        store(each);
        textinput key(each.key);
        textoutput found;
        subjectwise(each.category, key, found);
        EXPECT_EQ(found.str(), expected::searchprompt + each.found) << each.key;
    }
}

TEST_F(Services, TheSearchAnswersEachCharacterWithTheCellsThatBeginWithIt)
{
    for (const storedtext& each : storedtexts)
        store(each);
    for (int category = 1; category <= batchcount; ++category) {
        const timetablegrid& grid = timetableof(category);
        for (int code = CHAR_MIN; code <= CHAR_MAX; ++code) {
            const auto ch = static_cast<char>(code);
            std::string places;
            for (const auto& row : grid.cells)
                for (int column = 0; column < columncount; ++column)
                    if (row[column][0] == ch)
                        places += std::string(row[0]) + "\t" + std::string(grid.cells[0][column]);
            EXPECT_EQ(viewfor(category)->placesof(ch), places) << category << " " << code;
        }
    }
}

// Checks that all four timetables are as built in.
void expectbuiltin()
{
    const std::string* built[] = {&expected::tablea, &expected::tableb, &expected::tablec,
                                  &expected::tabled};
    for (int category = 1; category <= batchcount; ++category) {
        textoutput shown;
        fulltimetable(category, shown);
        EXPECT_EQ(shown.str(), *built[category - 1]) << category;
    }
}

TEST_F(Services, PuttingTheTimetablesBackRestoresAllFour)
{
    for (int category = 1; category <= batchcount; ++category) {
        textinput in("\n" + std::to_string(category) + "\n1\nA\nchanged\n");
        textoutput ignored;
        edittimetable(administrator, in, ignored);
    }
    restorebuiltins();
    expectbuiltin();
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

// Descriptors of a case's own, made through the fixture, so that what a case leaves open is
// closed after it, also when an assertion has ended it early.
class OwnDescriptors : public ::testing::Test {
  protected:
    void TearDown() override
    {
        for (const int fd : owned)
            close(fd);
    }
    // Keeps the descriptor to close after the case, and returns it.
    int keep(int fd)
    {
        if (fd >= 0)
            owned.push_back(fd);
        return fd;
    }
    // Makes a pipe, or with a type a socket pair of that type, whose ends close after the case.
    void makepair(int (&ends)[2], int type = 0)
    {
        ASSERT_EQ(type == 0 ? pipe(ends) : socketpair(AF_UNIX, type, 0, ends), 0);
        keep(ends[0]);
        keep(ends[1]);
    }
    // Closes one of the case's descriptors before the case is over.
    void closenow(int fd)
    {
        owned.erase(std::remove(owned.begin(), owned.end(), fd), owned.end());
        close(fd);
    }

  private:
    std::vector<int> owned;
};

// A pipe of the test's own; what a case leaves open is closed after it.
class ConsoleBuffersOnAPipe : public OwnDescriptors {
  protected:
    void SetUp() override
    {
        makepair(ends);
    }
    // Closes one end, 0 for reading or 1 for writing, before the case is over.
    void closeend(int which)
    {
        closenow(ends[which]);
        ends[which] = -1;
    }

    int ends[2] = {-1, -1};
};

TEST_F(ConsoleBuffersOnAPipe, TextLargerThanABlockGoesThroughWholeAndLinesAreFlushed)
{
    const std::string big(3 * consoleblock + 17, 'x');
    {
        consolewriter out(ends[1]);
        writeline(out, "first");
        char early[6] = {};
        ASSERT_EQ(read(ends[0], early, sizeof early), 6) << "a line is written as soon as it ends";
        EXPECT_EQ(std::string(early, 6), "first\n");
        writetext(out, big);
        writeline(out, "!");
        EXPECT_TRUE(!out.failed());
    }
    closeend(1);
    EXPECT_EQ(readall(ends[0]), big + "!\n");
}

TEST_F(ConsoleBuffersOnAPipe, AWriteThatFailsFailsTheStream)
{
    closeend(0);
    const auto previous = signal(SIGPIPE, SIG_IGN);
    consolewriter out(ends[1]);
    writeline(out, "nobody reads this");
    EXPECT_TRUE(out.failed());
    signal(SIGPIPE, previous);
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

TEST_F(OwnDescriptors, AReadFlushesTheTiedOutputOnlyWhenItMustWait)
{
    int input[2];
    int output[2];
    makepair(input);
    makepair(output);
    ASSERT_EQ(write(input[1], "xy", 2), 2);
    closenow(input[1]);
    consolewriter out(output[1]);
    consolereader in(input[0], &out);
    char ch = 0;

    writetext(out, "first");
    ASSERT_EQ(readtokenchar(in, ch), readresult::got);
    EXPECT_EQ(pending(output[0]), "first") << "the input buffer was empty, so the read flushed";
    writetext(out, "second");
    ASSERT_EQ(readtokenchar(in, ch), readresult::got);
    EXPECT_EQ(pending(output[0]), "") << "the character was already there";
    EXPECT_EQ(readtokenchar(in, ch), readresult::ended);
    EXPECT_EQ(pending(output[0]), "second");
}

TEST_F(ConsoleBuffersOnAPipe, InputComesInBlocksAndEndsWithItsWriters)
{
    ASSERT_EQ(write(ends[1], "ab\ncd", 5), 5);
    closeend(1);
    consolereader in(ends[0]);
    std::string line;
    ASSERT_EQ(readline(in, line, 9), readresult::got);
    EXPECT_EQ(line, "ab");
    EXPECT_EQ(readline(in, line, 9), readresult::ended);
    EXPECT_EQ(in.failure(), 0);
}

// An output buffer on /dev/full, where every write fails.
class FullDevice : public ::testing::Test {
  protected:
    void SetUp() override
    {
        fd = open("/dev/full", O_WRONLY);
        ASSERT_GE(fd, 0);
    }
    void TearDown() override
    {
        close(fd);
    }
    int fd = -1;
};

TEST_F(FullDevice, AFailedWriteOfMoreThanABlockFailsTheStream)
{
    consolewriter out(fd);
    writetext(out, std::string(2 * consoleblock + 1, 'x'));
    EXPECT_TRUE(out.failed());
}

TEST_F(FullDevice, LinesWhoseEndsAreKnownFailTheStreamAtOnce)
{
    consolewriter out(fd);
    fulltimetable(1, out);
    EXPECT_TRUE(out.failed());
}

TEST_F(FullDevice, AFailedFlushOfTextWithoutALineEndFailsTheStream)
{
    consolewriter out(fd);
    writetext(out, "prompt");
    EXPECT_TRUE(!out.failed()) << "nothing has been written yet";
    out.flush();
    EXPECT_TRUE(out.failed());
}

TEST_F(ConsoleBuffersOnAPipe, ATextThatFillsTheBlockWaitsAndTheNextByteWritesItFirst)
{
    const std::string full(consoleblock, 'x');
    {
        consolewriter out(ends[1]);
        writetext(out, full);
        EXPECT_EQ(pending(ends[0]), "") << "an unended text that fills the block waits in it";
        writetext(out, "y");
        EXPECT_EQ(pending(ends[0]), full) << "the full block goes out first, the byte waits";
        EXPECT_TRUE(out.flush()) << "a flush writes what waits and succeeds";
        EXPECT_EQ(pending(ends[0]), "y");
        EXPECT_TRUE(out.flush()) << "a flush with nothing waiting succeeds";
        writetext(out, "z");
    }
    closeend(1);
    EXPECT_EQ(readall(ends[0]), "z");
}

TEST_F(FullDevice, ABytePutIntoAFullBlockFailsWithTheBlocksWrite)
{
    consolewriter out(fd);
    writetext(out, std::string(consoleblock, 'x'));
    EXPECT_FALSE(out.failed()) << "nothing has been written yet";
    writetext(out, "y");
    EXPECT_TRUE(out.failed());
    writetext(out, "prompt");
    EXPECT_FALSE(out.flush()) << "a flush fails where writing what waits has failed";
}

// A writer without a descriptor keeps in memory each byte given to it, in order.
TEST(MemoryOutput, KeepsEachByteGiven)
{
    consolewriter out;
    writetext(out, "a");
    writeline(out);
    EXPECT_TRUE(out.flush());
    writewhole(out, "bc\n");
    writetext(out, "d");
    EXPECT_EQ(out.kept(), "a\nbc\nd");
    EXPECT_FALSE(out.failed());
}

TEST_F(ConsoleBuffersOnAPipe, ALineEndThatMeetsAFullBlockIsWrittenAfterIt)
{
    const std::string full(consoleblock, 'x');
    {
        consolewriter out(ends[1]);
        writetext(out, full);
        writeline(out);
        EXPECT_TRUE(!out.failed());
    }
    closeend(1);
    EXPECT_EQ(readall(ends[0]), full + "\n");
}

// The writes that stand in a packet socket, one a packet, an empty one too.
std::vector<std::string> packetsof(int fd)
{
    std::vector<std::string> all;
    std::string packet(2 * consoleblock, '\0');
    for (ssize_t got = 0; (got = recv(fd, packet.data(), packet.size(), MSG_DONTWAIT)) >= 0;)
        all.emplace_back(packet.data(), static_cast<std::size_t>(got));
    return all;
}

// What a case writes on the console's output, and the writes that the console must make of it.
struct writecase {
    const char* shows;
    void (*writes)(consolewriter& out);
    std::vector<std::string> made;
};

TEST_F(OwnDescriptors, EachWriteOfTheConsoleEndsWhereItsCallerEndedALine)
{
    // On a packet socket every write is a packet.
    const writecase cases[] = {
        {"a flush with nothing pending writes nothing",
         [](consolewriter& out) {
             writeline(out, "a");
             out.flush();
             writetext(out, "");
             out.flush();
             writeline(out, "b");
         },
         {"a\n", "b\n"}},
        {"a text of several lines goes out a line a write, and its rest waits",
         [](consolewriter& out) {
             writetext(out, "wait");
             writetext(out, "ing\nsecond\n\nrest");
         },
         {"waiting\n", "second\n", "\n", "rest"}},
        {"a whole text goes out in one write, with what waited before it",
         [](consolewriter& out) {
             writetext(out, "a ");
             writewhole(out, "whole\ntext\n");
         },
         {"a whole\ntext\n"}},
    };
    for (const writecase& each : cases) {
        int ends[2];
        makepair(ends, SOCK_SEQPACKET);
        {
            consolewriter out(ends[1]);
            each.writes(out);
            EXPECT_TRUE(!out.failed()) << each.shows;
        }
        EXPECT_EQ(packetsof(ends[0]), each.made) << each.shows;
    }
}

TEST_F(OwnDescriptors, EveryLineOfASessionIsAWriteOfItsOwn)
{
    // Each write is a packet of the socket: none may hold less or more than one whole line.
    int input[2];
    int output[2];
    makepair(input);
    makepair(output, SOCK_SEQPACKET);
    const std::string typed = "14002A001\n1\n2\n3\nM\n3\nq\nabc\n8\n";
    ASSERT_EQ(write(input[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    closenow(input[1]);
    std::ostringstream err;
    EXPECT_EQ(runconsole(input[0], output[1], err, ""), 0);
    std::string all;
    for (const std::string& each : packetsof(output[0])) {
        EXPECT_EQ(std::count(each.begin(), each.end(), '\n'), 1) << each;
        EXPECT_EQ(each.back(), '\n') << each;
        all += each;
    }
    using namespace expected;
    EXPECT_EQ(all, signedin("1") + tablea + pass + "You are from D1 batch\n" + coursesodd + pass +
                       searchprompt + searchd1m + pass + searchprompt + pass + notanumber + pass);
}

// Checks that every kind of read answers the same on the stream, though input waits in it.
void expecteveryread(consolereader& in, readresult expected)
{
    char ch = 0;
    std::optional<int> number;
    std::string line;
    EXPECT_EQ(readtokenchar(in, ch), expected);
    EXPECT_EQ(readchoice(in, number), expected);
    EXPECT_EQ(readline(in, line, 9), expected);
    EXPECT_EQ(droprestofline(in), expected);
}

TEST_F(OwnDescriptors, ReadsAfterTheEndStayEnded)
{
    // A packet socket can supply an end (an empty packet) and more input after it, as a terminal
    // does after Ctrl-D.
    int ends[2];
    makepair(ends, SOCK_SEQPACKET);
    ASSERT_EQ(send(ends[1], "", 0, 0), 0);
    ASSERT_EQ(send(ends[1], "7\n", 2, 0), 2);
    consolereader in(ends[0]);
    char ch = 0;
    EXPECT_EQ(readtokenchar(in, ch), readresult::ended);
    expecteveryread(in, readresult::ended);
    EXPECT_EQ(in.failure(), 0);
}

// A stream socket whose peer has gone with input of its own unread: reads of ends[0] get what was
// sent to it, then fail with ECONNRESET.
class ConnectionReset : public OwnDescriptors {
  protected:
    // Sends the text to ends[0] and resets the connection after it.
    void reset(const std::string& text)
    {
        makepair(ends, SOCK_STREAM);
        ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ASSERT_EQ(write(ends[0], "x", 1), 1) << "left unread, so that closing resets";
        closenow(ends[1]);
    }

    int ends[2] = {-1, -1};
};

TEST_F(ConnectionReset, AFailedReadIsToldAndStaysFailed)
{
    reset("");
    consolereader in(ends[0]);
    char ch = 0;
    EXPECT_EQ(readtokenchar(in, ch), readresult::failed);
    EXPECT_EQ(in.failure(), ECONNRESET);
    expecteveryread(in, readresult::failed);
}

// Does nothing: its only effect is to interrupt a system call.
void interrupt(int /*signal*/)
{
}

TEST_F(ConsoleBuffersOnAPipe, AReadInterruptedByASignalIsRetried)
{
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = interrupt; // without SA_RESTART, the blocked read fails with EINTR
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
    const pthread_t reader = pthread_self();
    std::thread typist([this, reader] {
        usleep(100000);
        pthread_kill(reader, SIGUSR1);
        usleep(100000);
        EXPECT_EQ(write(ends[1], "x", 1), 1);
    });
    consolereader in(ends[0]);
    char ch = 0;
    EXPECT_EQ(readtokenchar(in, ch), readresult::got);
    EXPECT_EQ(ch, 'x');
    typist.join();
    sigaction(SIGUSR1, &previous, nullptr);
}

// Sends SIGUSR1 to a thread every 2 ms, a count of times, from a thread of its own; while it
// lives, the signal's handler does nothing and is installed without SA_RESTART, so that every
// signal cuts short a call that the thread is blocked in.
class interrupter {
  public:
    interrupter(pthread_t target, int count)
    {
        struct sigaction action {};
        action.sa_handler = interrupt;
        sigaction(SIGUSR1, &action, &previous);
        sender = std::thread([target, count] {
            for (int i = 0; i < count; ++i) {
                pthread_kill(target, SIGUSR1);
                usleep(2000);
            }
        });
    }
    interrupter(const interrupter&) = delete;
    interrupter& operator=(const interrupter&) = delete;
    interrupter(interrupter&&) = delete;
    interrupter& operator=(interrupter&&) = delete;
    ~interrupter()
    {
        sender.join();
        sigaction(SIGUSR1, &previous, nullptr);
    }

  private:
    struct sigaction previous {};
    std::thread sender;
};

TEST_F(ConsoleBuffersOnAPipe, AWriteCutShortOrInterruptedGoesOnWithTheRestOnce)
{
    // The pipe holds one page: the first write of a block takes that much and blocks, and the
    // signals cut it short; the writes after it find the pipe full and are interrupted before
    // they take anything. Only then does the reader start.
    ASSERT_GT(fcntl(ends[1], F_SETPIPE_SZ, 4096), 0);
    std::string text;
    for (int line = 0; text.size() < 2 * consoleblock; ++line)
        text += std::to_string(line) + ' ';
    std::string received;
    {
        const watchdog guard;
        const interrupter signals(pthread_self(), 50);
        std::thread reader([&received, this] {
            usleep(150000);
            received = readall(ends[0]);
        });
        {
            consolewriter out(ends[1]);
            writetext(out, text);
            writeline(out);
            EXPECT_TRUE(!out.failed());
        }
        closeend(1);
        reader.join();
    }
    EXPECT_EQ(received, text + "\n");
}

TEST(ConsoleBuffers, AWriteThatTakesNothingOrFailsIsAFailureWhateverErrnoHeld)
{
    const std::pair<const char*, const char*> cases[] = {
        {"mem", "a write takes nothing"},
        {"comm", "a write fails with ESRCH"},
    };
    for (const auto& [file, shows] : cases) {
        const int fd = exitedprocessfile(file, O_WRONLY);
        ASSERT_GE(fd, 0) << shows;
        const watchdog guard;
        consolewriter out(fd);
        errno = EINTR; // left behind by an earlier call
        writeline(out, "text");
        EXPECT_TRUE(out.failed()) << shows;
        close(fd);
    }
}

TEST_F(ConsoleBuffersOnAPipe, TextLeftInTheBlockIsWrittenWhenTheOutputGoes)
{
    {
        consolewriter out(ends[1]);
        writetext(out, "a prompt");
        EXPECT_EQ(pending(ends[0]), "") << "text without a line end waits";
    }
    EXPECT_EQ(pending(ends[0]), "a prompt");
}

TEST_F(ConsoleBuffersOnAPipe, AnEmptyTextWritesNothing)
{
    {
        consolewriter out(ends[1]);
        writetext(out, "");
        writewhole(out, "");
        writeline(out, "x");
    }
    closeend(1);
    EXPECT_EQ(readall(ends[0]), "x\n");
}

TEST_F(ConsoleBuffersOnAPipe, AReadGetsDataOrTheEndAtOnceWhateverErrnoHeld)
{
    ASSERT_EQ(write(ends[1], "x", 1), 1);
    closeend(1);
    const watchdog guard;
    consolereader in(ends[0]);
    char ch = 0;
    errno = EINTR; // left behind by an earlier call
    EXPECT_EQ(readtokenchar(in, ch), readresult::got);
    EXPECT_EQ(ch, 'x');
    errno = EINTR;
    EXPECT_EQ(readtokenchar(in, ch), readresult::ended);
    EXPECT_EQ(in.failure(), 0);
}

TEST_F(OwnDescriptors, AfterInterruptedReadsTheEndStillEndsTheSessionAtOnce)
{
    int input[2];
    makepair(input, SOCK_STREAM);
    const std::string typed = "14D11xxxx\n";
    ASSERT_EQ(write(input[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    const int output = keep(memfd_create("output", 0));
    ASSERT_GE(output, 0);
    std::ostringstream err;
    int status = -1;
    {
        const watchdog guard;
        const interrupter signals(pthread_self(), 50);
        std::thread typist([&input] {
            usleep(150000); // the session waits at the choice prompt, interrupted again and again
            shutdown(input[1], SHUT_WR);
        });
        status = runconsole(input[0], output, err, "");
        typist.join();
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err.str(), "");
    ASSERT_EQ(lseek(output, 0, SEEK_SET), 0);
    EXPECT_EQ(readall(output), expected::signedin("2"));
}

TEST_F(ConnectionReset, AReadThatFailsInTheMiddleEndsTheSessionWithStatusOne)
{
    reset("14D11xxxx\n1\n");
    const int output = keep(memfd_create("output", 0));
    ASSERT_GE(output, 0);
    std::ostringstream err;
    EXPECT_EQ(runconsole(ends[0], output, err, ""), 1);
    EXPECT_EQ(err.str(),
              "timetable: cannot read standard input: "s + std::strerror(ECONNRESET) + "\n");
    ASSERT_EQ(lseek(output, 0, SEEK_SET), 0);
    EXPECT_EQ(readall(output), expected::signedin("2") + expected::tableb + expected::pass);
}

TEST_F(OwnDescriptors, AReadFlushesTheTiedOutputAlsoWhenNothingMoreCanCome)
{
    int output[2];
    makepair(output);
    consolewriter out(output[1]);
    consolereader in(std::string_view(), &out);
    writetext(out, "prompt");
    char ch = 0;
    EXPECT_EQ(readtokenchar(in, ch), readresult::ended);
    EXPECT_EQ(pending(output[0]), "prompt");
}

// The file size limit lets a write take part of a block, up to the limit, and fails the next
// with EFBIG: a write error after a write cut short. The signal that comes with the error lifts
// the limit, so that the error is passing: a program that went on writing would succeed.
class FileSizeLimit : public OwnDescriptors {
  protected:
    void SetUp() override
    {
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        hardlimit = before.rlim_max;
        struct sigaction action {};
        action.sa_handler = liftlimit;
        ASSERT_EQ(sigaction(SIGXFSZ, &action, &previous), 0);
    }
    void TearDown() override
    {
        setrlimit(RLIMIT_FSIZE, &before);
        sigaction(SIGXFSZ, &previous, nullptr);
        OwnDescriptors::TearDown();
    }
    // Lets files grow to this size at most, until a write fails for it.
    void limit(rlim_t size)
    {
        const rlimit lowered{size, before.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
    }
    // Puts the limit back as it was before the case.
    void unlimit()
    {
        setrlimit(RLIMIT_FSIZE, &before);
    }

  private:
    static void liftlimit(int /*signal*/)
    {
        const rlimit lifted{hardlimit, hardlimit};
        setrlimit(RLIMIT_FSIZE, &lifted);
    }

    static inline rlim_t hardlimit = RLIM_INFINITY;
    rlimit before{};
    struct sigaction previous {};
};

struct failingoutput {
    const char* shows;
    const char* ADMIN;
    std::string typed; // what stands in the input, which never ends
    std::size_t room;  // what the output takes before it fails
};

// Once the output has failed, the session reads nothing more, wherever it is: a read would wait
// for input that never comes, and the watchdog would end the tests.
TEST_F(FileSizeLimit, OnceTheOutputHasFailedTheSessionReadsNothingMore)
{
    using namespace expected;
    const failingoutput cases[] = {
        {"at the roll number", "", "", 0},
        {"in the menu", "", "14D11xxxx\n", opening.size() + 1},
        {"at the search prompt", "", "14D11xxxx\n3\n", signedin("2").size()},
        {"at the edit's lists", "qwerty", "qwertyxxx\n4\n", signedin("5").size() + 10},
        {"at the edit's new text", "qwerty", "qwertyxxx\n4\n2\n3\nB\n",
         (signedin("5") + batchmenu + codetable).size() + 5},
    };
    for (const auto& each : cases) {
        int input[2];
        makepair(input);
        ASSERT_EQ(write(input[1], each.typed.data(), each.typed.size()),
                  static_cast<ssize_t>(each.typed.size()));
        const int output = keep(memfd_create("output", 0));
        ASSERT_GE(output, 0);
        const watchdog guard;
        std::ostringstream err;
        limit(each.room);
        EXPECT_EQ(runconsole(input[0], output, err, each.ADMIN), 1) << each.shows;
        unlimit();
        EXPECT_EQ(err.str(), "timetable: cannot write to standard output\n") << each.shows;
        EXPECT_EQ(lseek(output, 0, SEEK_END), static_cast<off_t>(each.room)) << each.shows;
    }
}

// A write that fails once the block has taken part of a text writes each byte once, and nothing
// after the failure: the limit falls inside the second block of a text longer than two, whose
// start followed a text that waited.
TEST_F(FileSizeLimit, AFailedWriteOfMoreThanABlockWritesEachByteOnceAndNothingAfter)
{
    const int output = keep(memfd_create("output", 0));
    ASSERT_GE(output, 0);
    const std::string start = "0123456789";
    std::string text;
    for (int at = 0; text.size() < 2 * consoleblock + 1; ++at)
        text += static_cast<char>('a' + at % 26);
    const std::size_t room = consoleblock + 100;
    {
        consolewriter out(output);
        limit(room);
        writetext(out, start);
        writetext(out, text);
        EXPECT_TRUE(out.failed());
        writeline(out, "after");
        EXPECT_FALSE(out.flush());
        unlimit();
    }
    ASSERT_EQ(lseek(output, 0, SEEK_SET), 0);
    EXPECT_EQ(readall(output), (start + text).substr(0, room));
}

TEST_F(FileSizeLimit, AWriteErrorAfterAWriteCutShortEndsTheSessionAndWritesNoByteTwice)
{
    int input[2];
    makepair(input);
    std::string typed = "14D11xxxx\n";
    std::string whole = expected::signedin("2");
    for (int round = 0; round < 40; ++round) {
        typed += "1\n";
        whole += expected::tableb + expected::pass;
    }
    typed += "8\n";
    ASSERT_EQ(write(input[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    closenow(input[1]);
    const int output = keep(memfd_create("output", 0));
    ASSERT_GE(output, 0);
    // The limit falls inside a line, so that the write of that line takes only its start.
    const std::size_t room = whole.size() / 2;
    ASSERT_NE(whole[room - 1], '\n');
    std::ostringstream err;
    limit(room);
    EXPECT_EQ(runconsole(input[0], output, err, ""), 1);
    EXPECT_EQ(err.str(), "timetable: cannot write to standard output\n");
    ASSERT_EQ(lseek(output, 0, SEEK_SET), 0);
    EXPECT_EQ(readall(output), whole.substr(0, room));
}

TEST_F(OwnDescriptors, EachWriteIsOfAWholeBlockAndTextLongerThanTheRoomFillsItFirst)
{
    // On a packet socket each write of the block is a packet of its own.
    int ends[2];
    makepair(ends, SOCK_SEQPACKET);
    const int size = 4 * static_cast<int>(consoleblock);
    ASSERT_EQ(setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &size, sizeof size), 0);
    const std::string start(consoleblock - 10, 'a');
    const std::string longer(consoleblock + 30, 'b');
    {
        consolewriter out(ends[1]);
        writetext(out, start);
        writetext(out, longer);
        writeline(out);
    }
    std::vector<std::string> packets;
    std::string packet(2 * consoleblock, '\0');
    for (ssize_t got = 0; (got = recv(ends[0], packet.data(), packet.size(), MSG_DONTWAIT)) > 0;)
        packets.emplace_back(packet, 0, static_cast<std::size_t>(got));
    const std::string all = start + longer + "\n";
    EXPECT_EQ(packets, (std::vector<std::string>{all.substr(0, consoleblock),
                                                 all.substr(consoleblock, consoleblock),
                                                 all.substr(2 * consoleblock)}));
}

// Descriptors at places of a case's choosing, past FD_SETSIZE too: the soft limit of descriptors
// is raised for the case where it must be, and put back after it.
class PlacedDescriptors : public OwnDescriptors {
  protected:
    void SetUp() override
    {
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    }
    void TearDown() override
    {
        OwnDescriptors::TearDown();
        setrlimit(RLIMIT_NOFILE, &saved);
    }
    // Moves both ends of a pipe to at and the place after it, or leaves them where they are for
    // a place of -1; false where the limit cannot reach that far.
    bool place(int (&ends)[2], int at)
    {
        if (at < 0)
            return true;
        const auto needed = static_cast<rlim_t>(at) + 2;
        if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < needed)
            return false;
        rlimit raised = saved;
        raised.rlim_cur = std::max<rlim_t>(saved.rlim_cur, needed);
        if (setrlimit(RLIMIT_NOFILE, &raised) != 0)
            return false;
        for (int which = 0; which < 2; ++which) {
            if (dup2(ends[which], at + which) != at + which)
                return false;
            closenow(ends[which]);
            ends[which] = keep(at + which);
        }
        return true;
    }
    // Lowers the soft limit of descriptors.
    void lowerlimit(rlim_t to)
    {
        rlimit lowered = saved;
        lowered.rlim_cur = to;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    }

    rlimit saved{};
};

// A pipe that its writer has left non-blocking is waited on: its reads and writes go on once it is
// ready, and no byte is lost or written twice; at the descriptor it is, which select waits on
// below FD_SETSIZE and poll past it.
class NonBlocking : public PlacedDescriptors, public ::testing::WithParamInterface<int> {};

TEST_P(NonBlocking, EndsAreWaitedOnAtTheirDescriptors)
{
    int ends[2];
    makepair(ends);
    if (!place(ends, GetParam()))
        GTEST_SKIP() << "the descriptor limit does not reach " << GetParam();
    ASSERT_GT(fcntl(ends[1], F_SETPIPE_SZ, 4096), 0);
    for (const int end : ends)
        ASSERT_EQ(fcntl(end, F_SETFL, O_NONBLOCK), 0);
    std::string text;
    for (int line = 0; text.size() < 3 * consoleblock; ++line)
        text += std::to_string(line) + '\n';
    std::string received;
    const watchdog guard;
    std::thread reader([&received, &ends] {
        // A slow reader of the output, which the input then sends back.
        consolereader in(ends[0]);
        std::string line;
        while (readline(in, line, 64) == readresult::got) {
            received += line + '\n';
            usleep(20);
        }
        EXPECT_EQ(in.failure(), 0) << std::strerror(in.failure());
    });
    {
        consolewriter out(ends[1]);
        writetext(out, text);
        out.flush();
        EXPECT_TRUE(!out.failed());
    }
    closenow(ends[1]);
    reader.join();
    EXPECT_EQ(received, text);
    const int flags = fcntl(ends[0], F_GETFL);
    EXPECT_NE(flags & O_NONBLOCK, 0) << "the descriptor's flags are left as they were";
}

// The pipe where the test makes it, and past FD_SETSIZE, where poll waits.
INSTANTIATE_TEST_SUITE_P(Places, NonBlocking, ::testing::Values(-1, 1024, 1100));

// A wait that a signal without SA_RESTART interrupts is waited again.
TEST_F(PlacedDescriptors, AWaitInterruptedByASignalIsRetried)
{
    int ends[2];
    makepair(ends);
    ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
    const watchdog guard;
    std::thread typist([&ends] {
        usleep(100000);
        EXPECT_EQ(write(ends[1], "x", 1), 1);
    });
    consolereader in(ends[0]);
    char ch = 0;
    {
        const interrupter signals(pthread_self(), 30);
        EXPECT_EQ(readtokenchar(in, ch), readresult::got);
    }
    typist.join();
    EXPECT_EQ(ch, 'x');
    EXPECT_EQ(in.failure(), 0) << std::strerror(in.failure());
}

// From FD_SETSIZE on, which no select set holds, the wait is poll's: under the confinement's limit
// of 0 descriptors poll refuses to wait, and the read fails with the wait's own error, not the one
// that sent it waiting. At FD_SETSIZE itself a select would wait instead.
class PastTheSelectSet : public PlacedDescriptors, public ::testing::WithParamInterface<int> {};

TEST_P(PastTheSelectSet, AWaitThatFailsIsToldWithItsOwnError)
{
    int ends[2];
    makepair(ends);
    if (!place(ends, GetParam()))
        GTEST_SKIP() << "the descriptor limit does not reach " << GetParam();
    ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
    consolereader in(ends[0]);
    char ch = 0;
    lowerlimit(0);
    const readresult got = readtokenchar(in, ch);
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(got, readresult::failed);
    EXPECT_EQ(in.failure(), EINVAL) << std::strerror(in.failure());
}

INSTANTIATE_TEST_SUITE_P(Places, PastTheSelectSet, ::testing::Values(FD_SETSIZE, 1100));

// Fills the stack below its caller with set bits, as an earlier call may have left it.
__attribute__((noinline)) void dirtystack()
{
    volatile unsigned char junk[1U << 16U];
    std::fill(std::begin(junk), std::end(junk), 0xff);
}

// The select set holds the descriptor waited on alone, whatever the stack held before: a set of
// every descriptor below it would fail on those that are not open.
TEST_F(PlacedDescriptors, TheWaitsSetHoldsItsDescriptorAlone)
{
    int gap[2];
    makepair(gap);
    int ends[2];
    makepair(ends);
    closenow(gap[0]);
    closenow(gap[1]);
    ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
    const watchdog guard;
    std::thread typist([&ends] {
        usleep(50000);
        EXPECT_EQ(write(ends[1], "x", 1), 1);
    });
    consolereader in(ends[0]);
    char ch = 0;
    dirtystack();
    const readresult got = readtokenchar(in, ch);
    typist.join();
    EXPECT_EQ(got, readresult::got);
    EXPECT_EQ(ch, 'x');
    EXPECT_EQ(in.failure(), 0) << std::strerror(in.failure());
}

TEST_F(OwnDescriptors, AFailedWriteEndsTheSessionWithStatusOne)
{
    int input[2];
    makepair(input);
    const std::string typed = "14D11xxxx\n1\n1\n";
    ASSERT_EQ(write(input[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    closenow(input[1]);
    const int full = keep(open("/dev/full", O_WRONLY));
    ASSERT_GE(full, 0);
    std::ostringstream err;
    EXPECT_EQ(runconsole(input[0], full, err, ""), 1);
    EXPECT_EQ(err.str(), "timetable: cannot write to standard output\n");
}

} // namespace
