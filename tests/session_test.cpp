// Whole sessions of the built program: input on standard input, exact output and exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

#include "expected.h"
#include "manpage.h"
#include "runprogram.h"

namespace {

using namespace expected;
using namespace std::string_literals;

// The expected administrator's code. It has to be six lowercase letters, or the program refuses to
// start as settingcases shows. The inputs below spell the same letters out, such as "qwerty123"
// and the "qwertyxyz" of adminedit, so a change here must be made there too.
const std::string admincode = "qwerty";

// One session as a row of a table. The constructor fills in status 0 and an empty err, so a row
// for an ordinary session stops after its output. The rows of settingcases, which expect a
// refusal, give all six values.
struct sessioncase {
    // The texts are taken by value and moved into place, so a row may pass a literal, a sum of
    // strings or the result of run(). The first four parameters have no default: a row that leaves
    // out its setting or its output does not compile.
    sessioncase(const char* shows_, std::optional<std::string> admin_, std::string input_,
                std::string output_, int status_ = 0, std::string err_ = {})
        : shows(shows_), admin(std::move(admin_)), input(std::move(input_)),
          output(std::move(output_)), status(status_), err(std::move(err_))
    {
    }
    // The pointer is not owned. The rows pass string literals, which last as long as the program,
    // so copies of a case made by GoogleTest stay readable.
    const char* shows;                // what the case shows, in one line
    // Three states matter. With nullopt the variable is missing from the environment, even when
    // the shell that runs the tests has it set; an empty string sets it to nothing; any other text
    // is the value that the program checks.
    std::optional<std::string> admin; // TIMETABLE_ADMIN, or unset
    // These bytes go down a pipe that is closed after the last of them, so the program meets the
    // end of its input there. The length of the string counts, not a closing zero, so a zero byte
    // can be part of a session.
    std::string input;
    // The whole of standard output, prompts included, compared byte for byte. What was typed is
    // not in it, since a pipe echoes nothing.
    std::string output;
    // The exit status: 0 for a session that ended by choice 8 or at the end of its input, 2 for a
    // refused setting.
    int status;
    // The whole of standard error. Left out, it is empty, so an ordinary row also requires that
    // nothing is written there.
    std::string err;
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay in the
// same namespace as sessioncase. Without it a failing row would be reported as a dump of the
// object's bytes.
void PrintTo(const sessioncase& c, std::ostream* os)
{
    *os << c.shows;
}

// The fixture holds no state of its own, it only carries the row. One test body serves all the
// session tables, which the lines at the end of the file attach to it under different prefixes.
class Session : public ::testing::TestWithParam<sessioncase> {};

// The checks are EXPECT and not ASSERT, so a failing row reports its status, its output and its
// errors together. The time limit and the signal come first because they explain the rest: a
// killed program has status -1 and often a cut output.
TEST_P(Session, WritesExactlyThisAndExits)
{
    const sessioncase& c = GetParam();
    runoptions options;
    // The optional is handed over as it is, so unset and empty stay two different settings.
    options.admin = c.admin;
    const runresult got = runprogram(c.input, options);
    // The limit is the default of ten seconds. The input has an end, so a program that is still
    // running then is looping or waiting for something other than its input.
    EXPECT_FALSE(got.timedout) << c.shows;
    EXPECT_EQ(got.signal, 0) << c.shows;
    EXPECT_EQ(got.status, c.status) << c.shows;
    EXPECT_EQ(got.out, c.output) << c.shows;
    EXPECT_EQ(got.err, c.err) << c.shows;
}

// Builds the output of a D-batch session whose passes wrote these outputs before 8 ended it.
std::string run(const std::string& category, const std::vector<std::string>& outputs)
{
    // The text of signedin() already ends with the first prompt for a choice, and choice 8 writes
    // nothing. So run("2", {}) is just signedin("2"), and run("2", {tableb}) is signedin("2"), the
    // table and one pass.
    std::string out = signedin(category);
    // Each pass through the menu ends with the text that leads to the next choice, even when the
    // choice itself wrote nothing. An empty string in outputs therefore still stands for one pass:
    // nine numbers outside the table need nine empty strings.
    for (const auto& each : outputs)
        out += each + pass;
    return out;
}

// Returns the table with line n (0 to 7) replaced.
std::string withline(const std::string& table, int n, const std::string& line)
{
    std::size_t start = 0;
    for (int i = 0; i < n; ++i)
        start = table.find('\n', start) + 1;
    // The end is the position of the line end itself. It stays in the part that is kept, so the
    // replacement is given without one.
    const std::size_t end = table.find('\n', start);
    return table.substr(0, start) + line + table.substr(end);
}

// The digit given to run() is the category that the sign-in arrives at: 1 to 4 for batches D1 to
// D4, 5 for the administrator, 0 for an entry that matches nothing. An entry is nine characters
// that are not blank. In "14D11xyzw1" the tenth character is thus no longer part of it and is read
// as the first choice, which shows the table of D2.
const std::vector<sessioncase> signincases = {
    {"the first five characters decide the batch, whatever the last four", std::nullopt,
     "14D11zz!9\n8\n", run("2", {})},
    {"the first entry of every list counts", std::nullopt, "140020000\n1\n8\n", run("1", {tablea})},
    {"14001 is D2", std::nullopt, "140019999\n1\n8\n", run("2", {tableb})},
    {"14B03 is D3", std::nullopt, "14B03abcd\n1\n8\n", run("3", {tablec})},
    {"14007 is D4", std::nullopt, "14007abcd\n1\n8\n", run("4", {tabled})},
    {"the last entry of every list counts: 14005", std::nullopt, "140050000\n8\n", run("1", {})},
    {"the last entry of every list counts: 14D17", std::nullopt, "14D170000\n8\n", run("2", {})},
    {"the last entry of every list counts: 14D26", std::nullopt, "14D260000\n8\n", run("3", {})},
    {"the last entry of every list counts: 14004", std::nullopt, "140040000\n8\n", run("4", {})},
    {"middle entries count too", std::nullopt, "14D07----\n2\n8\n",
     run("4", {"You are from D4 batch\n" + courseseven})},
    {"blanks between the characters are skipped", std::nullopt, "1 4 D 1 1 x y z w\n8\n",
     run("2", {})},
    {"the nine characters may be spread over several lines", std::nullopt,
     "14D\n\n   11\nxy\n\tzw\n8\n", run("2", {})},
    {"a lowercase d where the list has D matches nothing", std::nullopt, "14d11abcd\n8\n",
     run("0", {})},
    {"an entry that matches no list gives category 0 and no message", std::nullopt,
     "999999999\n8\n", run("0", {})},
    {"a digit typed straight after the ninth character is the first choice", std::nullopt,
     "14D11xyzw1\n8\n", run("2", {tableb})},
    {"a letter typed after the ninth character makes the first choice no number", std::nullopt,
     "14D11xyzwq and more\n8\n", run("2", {notanumber})},
    {"the access code as the first six characters signs in the administrator", admincode,
     "qwerty123\n8\n", run("5", {})},
    {"characters seven to nine of the administrator's entry may be anything", admincode,
     "qwerty\n\n!@#\n8\n", run("5", {})},
    {"the access code's case counts", admincode, "qwertY123\n8\n", run("0", {})},
    {"without the setting the code's letters sign in nobody", std::nullopt, "qwerty123\n8\n",
     run("0", {})},
    {"an empty setting means no administrator", std::string(), "qwerty123\n8\n", run("0", {})},
    {"a student signs in as usual while a code is set", admincode, "14B03abcd\n8\n", run("3", {})},
};

// What a number leaves on its line stays for the next read, while a word takes the rest of its
// line with it. For "1x" and "1.5" this gives four passes: the table, no number for x, the table
// again, no number for .5. The limits are those of int: 2147483647 is a number without a menu
// entry and writes nothing, 2147483648 is reported as no number.
const std::vector<sessioncase> menucases = {
    {"choice 8 first ends the session at once", std::nullopt, "14D11xxxx\n8\nnever read\n",
     run("2", {})},
    {"the refusal leaves the category: D3 still sees its own timetable", std::nullopt,
     "14B03xxxx\n4\n1\n8\n", run("3", {refusal, tablec})},
    {"numbers outside the table write nothing but the next prompt", std::nullopt,
     "14D11xxxx\n0\n5\n6\n7\n9\n-1\n-200\n2147483647\n-2147483648\n8\n",
     run("2", {"", "", "", "", "", "", "", "", ""})},
    {"two choices on one line are carried out one after the other", std::nullopt,
     "14D11xxxx\n1 2\n8\n", run("2", {tableb, "You are from D2 batch\n" + courseseven})},
    {"leading zeros and a plus sign count as the same number", std::nullopt,
     "14D11xxxx\n0001\n+2\n+08\n", run("2", {tableb, "You are from D2 batch\n" + courseseven})},
    {"a word is no menu number, and the rest of its line goes with it", std::nullopt,
     "14D11xxxx\nabc 1 2\n8\n", run("2", {notanumber})},
    {"a lone sign is no menu number", std::nullopt, "14D11xxxx\n+\n- 1\n8\n",
     run("2", {notanumber, notanumber})},
    {"a number beyond int is no menu number", std::nullopt,
     "14D11xxxx\n2147483648\n-2147483649\n99999999999999999999999999999 1\n8\n",
     run("2", {notanumber, notanumber, notanumber})},
    {"what follows a number on its line is met by the next choice read", std::nullopt,
     "14D11xxxx\n1x\n1.5\n8\n", run("2", {tableb, notanumber, tableb, notanumber})},
    {"the administrator's choices 1 and 2 write nothing, 3 writes wrong calling value", admincode,
     "qwertyabc\n1\n2\n3\nCH\n8\n", run("5", {"", "", searchprompt + wrongcalling})},
    {"a category without a batch gets no display, no courses and no search", std::nullopt,
     "000000000\n1\n2\n3\nM\n4\n8\n", run("0", {"", "", searchprompt + wrongcalling, refusal})},
};

// Repeating a choice shows that displaying leaves the data as it was. D1 and D3 share one course
// list, and D2 and D4 the other, so the expected texts differ within a pair only in the line that
// names the batch.
const std::vector<sessioncase> displaycases = {
    {"two displays in a row write the same eight lines", std::nullopt, "14D17xxxx\n1\n1\n8\n",
     run("2", {tableb, tableb})},
    {"each batch's courses, the odd batches alike but for the first line", std::nullopt,
     "140050000\n2\n2\n8\n",
     run("1", {"You are from D1 batch\n" + coursesodd, "You are from D1 batch\n" + coursesodd})},
    {"D3 takes the D1 course list", std::nullopt, "14010xxxx\n2\n8\n",
     run("3", {"You are from D3 batch\n" + coursesodd})},
    {"D2 and D4 take the other list", std::nullopt, "14011xxxx\n2\n8\n",
     run("2", {"You are from D2 batch\n" + courseseven})},
};

// The header row's texts, column by column; column 9 is empty.
const char* const headers[] = {
    "Time",        "8:30-9:30",   "9:30-10:30",  "10:30-11:30", "11:30-12:30",
    "14:00-15:00", "15:00-16:00", "16:00-17:00", "17:00-18:00", ""};

// What the search writes for matches in these columns of the row with this label.
std::string found(const std::string& label, const std::vector<int>& columns)
{
    // Matches follow one another without a line end, as the program writes them: found("Monday",
    // {1, 5}) is "Monday", a tab and "8:30-9:30", directly followed by "Monday", a tab and
    // "14:00-15:00".
    std::string written;
    // The columns are indexes into headers and must lie from 0 to 9. Their order is the order of
    // the output, so they are listed from left to right. Column 9 has an empty header and adds
    // just the label and a tab.
    for (const int column : columns)
        written += label + "\t" + headers[column];
    return written;
}

// A subject matches by its first character alone. In the digit case the input runs 3, 1, 3, 8, 8:
// the first 8 is the subject of the second search and the last one is the choice that ends the
// session. The case of the zero character needs the s suffix on its literal, because a plain
// literal turned into a string would end at that zero.
const std::vector<sessioncase> searchcases = {
    {"only the first character counts: MA 105 finds every M of D1, Monday and ME 119 included",
     std::nullopt, "14002xxxx\n3\nMA 105\n8\n", run("1", {searchprompt + searchd1m})},
    {"T finds the corner cell and the two days that begin with it", std::nullopt,
     "14001xxxx\n3\nT\n8\n", run("2", {searchprompt + searcht})},
    {"S finds the weekend's labels", std::nullopt, "14026xxxx\n3\nS\n8\n",
     run("3", {searchprompt + searchs})},
    {"a digit finds the slot times of the header row", std::nullopt, "14007xxxx\n3\n1\n3\n8\n8\n",
     run("4", {searchprompt + search1, searchprompt + "Time\t8:30-9:30"})},
    {"cells that begin with a blank are never found", std::nullopt, "14002xxxx\n3\nC\n8\n",
     run("1", {searchprompt + searchd1c})},
    {"a small letter finds nothing in the built-in timetables", std::nullopt,
     "14002xxxx\n3\nm\n8\n", run("1", {searchprompt})},
    {"the subject may be typed on a later line", std::nullopt, "14002xxxx\n3\n\n   \tCH\n8\n",
     run("1", {searchprompt + searchd1c})},
    {"the rest of the subject's line is dropped, numbers on it included", std::nullopt,
     "14002xxxx\n3\nCH 1 2\n8\n", run("1", {searchprompt + searchd1c})},
    {"the zero character finds every empty cell of D1, column 9 included", std::nullopt,
     "14002xxxx\n3\n\0\n8\n"s,
     run("1", {searchprompt + found("Time", {9}) + found("Monday", {1, 5, 8, 9}) +
               found("Tuesday", {1, 2, 3, 4, 8, 9}) + found("Wednesday", {1, 2, 3, 4, 8, 9}) +
               found("Thurday", {1, 8, 9}) + found("Friday", {1, 2, 3, 4, 7, 8, 9}) +
               found("Saturday", {1, 2, 3, 4, 5, 6, 7, 8, 9}) +
               found("Sunday", {1, 2, 3, 4, 5, 6, 7, 8, 9})})},
    {"D4's B cells, tutorial included", std::nullopt, "14D07xxxx\n3\nB\n8\n",
     run("4", {searchprompt + "Wednesday\t10:30-11:30Wednesday\t11:30-12:30"
                              "Thurday\t14:00-15:00Friday\t11:30-12:30"})},
};

// An administrator's session that makes these edits, each the lines after a choice 4, and exits.
std::string adminedit(const std::vector<std::string>& edits)
{
    // Nine characters, of which the first six are the access code, so the session opens as the
    // administrator's. It is meant to be run with admincode as the setting.
    std::string input = "qwertyxyz\n";
    // Each element holds four lines with their line ends: batch, day, slot and new text. The edit
    // "2\n3\nB\nMA 105\n" becomes "4\n2\n3\nB\nMA 105\n" in the input. An element that is a line
    // short would take the next choice line as its text.
    for (const auto& lines : edits)
        input += "4\n" + lines;
    // Choice 8 closes the session, so the expected output ends with the pass that follows the last
    // edit.
    return input + "8\n";
}

std::string editshows(const std::string& after)
{
    // The three prompts are written in full before anything is judged, so they are the same for a
    // good edit and a bad one. What follows them is a report, the table of the batch, or the
    // report and then the table. The pass at the end is added by run(), not here.
    return batchmenu + codetable + changeprompt + after;
}

// The codes are checked after all four lines are read, in the order batch, day, slot, length. A
// bad batch shows its report alone, since there is no table to show; the other failures show the
// report and the unchanged table. A text of 19 characters is stored and one of 20 is not. The
// cases that repeat one result give its count, 8 or 5, which must equal the number of edits in the
// same row.
const std::vector<sessioncase> editcases = {
    {"the administrator changes D2's Wednesday slot B and sees it", admincode,
     adminedit({"2\n3\nB\nMA 105\n"}),
     run("5", {editshows(withline(tableb, 3, "WednesdayMA 105MA TUTCH TUTPH TUT"))})},
    {"the rest of the choice line is never the batch code", admincode,
     "qwertyxyz\n4 3 1 A\n4\n1\nA\nX\n8\n",
     run("5", {editshows(withline(tabled, 1, "MondayXCHMA TUTPH 107CH TUT"))})},
    {"a change lasts: a second edit's display shows both", admincode,
     adminedit({"1\n6\nH\nlate\n", "1\n7\nA\nearly\n"}),
     run("5", {editshows(withline(tablea, 6, "Saturdaylate")),
               editshows(withline(withline(tablea, 6, "Saturdaylate"), 7, "Sundayearly"))})},
    {"an edit of one batch leaves the others as built", admincode,
     adminedit({"3\n1\nA\nXX\n", "4\n9\nA\nYY\n"}),
     run("5", {editshows(withline(tablec, 1, "MondayXXCHMA TUTPH 107CH TUTME 119ME 119")),
               editshows("no such day: nothing changed\n" + tabled)})},
    {"a text of 19 characters is stored whole and touches its neighbour", admincode,
     adminedit({"1\n1\nE\nABCDEFGHIJKLMNOPQRS\n"}),
     run("5", {editshows(withline(tablea, 1,
                                  "Monday CH 117  CH 117 CH 117ABCDEFGHIJKLMNOPQRSMA 105CH"))})},
    {"a text of 20 characters changes nothing and says so", admincode,
     adminedit({"1\n1\nE\nABCDEFGHIJKLMNOPQRST\n"}),
     run("5", {editshows("text longer than 19 characters: nothing changed\n" + tablea)})},
    {"a shorter text replaces the whole former text", admincode, adminedit({"1\n1\nF\nCH\n"}),
     run("5", {editshows(withline(tablea, 1, "Monday CH 117  CH 117 CH 117CHCH"))})},
    {"a tab inside the new text is part of it: the line ends only at its line end", admincode,
     adminedit({"1\n1\nF\nA\tB C \n"}),
     run("5", {editshows(withline(tablea, 1, "Monday CH 117  CH 117 CH 117A\tB C CH"))})},
    {"a second edit of one cell shows its text, however close to the first", admincode,
     adminedit({"1\n1\nF\nB\n", "1\n1\nF\nA\n"}),
     run("5", {editshows(withline(tablea, 1, "Monday CH 117  CH 117 CH 117BCH")),
               editshows(withline(tablea, 1, "Monday CH 117  CH 117 CH 117ACH"))})},
    {"an empty text leaves the cell empty", admincode, adminedit({"1\n1\nF\n\n"}),
     run("5", {editshows(withline(tablea, 1, "Monday CH 117  CH 117 CH 117CH"))})},
    {"a batch code that is no batch changes nothing and shows nothing", admincode,
     adminedit({"5\n1\nA\nX\n", "0\n1\nA\nX\n", "1 \n1\nA\nX\n", "D1\n1\nA\nX\n", "\n1\nA\nX\n"}),
     run("5", {editshows("no such batch: nothing changed\n"),
               editshows("no such batch: nothing changed\n"),
               editshows("no such batch: nothing changed\n"),
               editshows("no such batch: nothing changed\n"),
               editshows("no such batch: nothing changed\n")})},
    {"day codes match only exactly", admincode,
     adminedit({"2\n 1\nA\nX\n", "2\n1 \nA\nX\n", "2\n01\nA\nX\n", "2\nmonday\nA\nX\n",
                "2\n1.monday\nA\nX\n", "2\n\nA\nX\n", "2\n8\nA\nX\n", "2\n0\nA\nX\n"}),
     run("5", std::vector<std::string>(8, editshows("no such day: nothing changed\n" + tableb)))},
    {"slot codes match only exactly, in upper case", admincode,
     adminedit({"2\n1\na\nX\n", "2\n1\nA)\nX\n", "2\n1\n1\nX\n", "2\n1\n\nX\n", "2\n1\nI\nX\n"}),
     run("5", std::vector<std::string>(5, editshows("no such slot: nothing changed\n" + tableb)))},
    {"a day and slot typed on one line: that line is the day code", admincode,
     adminedit({"2\n1 A\nA\nX\n"}),
     run("5", {editshows("no such day: nothing changed\n" + tableb)})},
    {"the checks go batch, day, slot, length: the first failure is reported", admincode,
     adminedit({"9\n9\nZ\nABCDEFGHIJKLMNOPQRST\n", "2\n9\nZ\nABCDEFGHIJKLMNOPQRST\n",
                "2\n1\nZ\nABCDEFGHIJKLMNOPQRST\n"}),
     run("5", {editshows("no such batch: nothing changed\n"),
               editshows("no such day: nothing changed\n" + tableb),
               editshows("no such slot: nothing changed\n" + tableb)})},
    {"a code line far longer than its field selects nothing", admincode,
     adminedit({"1" + std::string(5000, '1') + "\n1\nA\nX\n",
                "2\n" + std::string(5000, '1') + "\nA\nX\n",
                "2\n1\nA" + std::string(5000, ' ') + "\nX\n"}),
     run("5", {editshows("no such batch: nothing changed\n"),
               editshows("no such day: nothing changed\n" + tableb),
               editshows("no such slot: nothing changed\n" + tableb)})},
    {"a long text changes nothing however long", admincode,
     adminedit({"4\n5\nD\n" + std::string(100000, 'x') + "\n"}),
     run("5", {editshows("text longer than 19 characters: nothing changed\n" + tabled)})},
    {"slot H is the last column that an edit reaches", admincode, adminedit({"2\n5\nH\nLAB\n"}),
     run("5", {editshows(withline(tableb, 5, "FridayPH 107BB 101LAB"))})},
};

// Wherever the input ends, the session stops quietly with status 0, and the expected output breaks
// off after the last prompt that was written. A line counts only with its line end: "1" at the
// very end shows no table, and "MA 105" without a line end is neither stored nor shown. The end
// inside "abc" gives no message about a bad number either.
const std::vector<sessioncase> endcases = {
    {"no input at all: the title and the prompt, then status 0", std::nullopt, "", opening},
    {"the input ends inside the roll number", std::nullopt, "14D1", opening},
    {"the input ends at the choice read", std::nullopt, "14D11xxxx\n", signedin("2")},
    {"the input ends with blanks at the choice read", std::nullopt, "14D11xxxx\n  \n\t",
     signedin("2")},
    {"a choice at the very end, without a line end, is not carried out", std::nullopt,
     "14D11xxxx\n1", signedin("2")},
    {"the input ends inside a bad choice line: no message", std::nullopt, "14D11xxxx\nabc",
     signedin("2")},
    {"the input ends at the subject read", std::nullopt, "14D11xxxx\n3\n",
     signedin("2") + searchprompt},
    {"the input ends after the subject, before its line end", std::nullopt, "14D11xxxx\n3\nCH",
     signedin("2") + searchprompt},
    {"the input ends before the batch code", admincode, "qwertyxxx\n4\n",
     signedin("5") + batchmenu + codetable},
    {"the input ends before the slot code", admincode, "qwertyxxx\n4\n2\n3\n",
     signedin("5") + batchmenu + codetable},
    {"the input ends before the new text", admincode, "qwertyxxx\n4\n2\n3\nB\n",
     signedin("5") + batchmenu + codetable + changeprompt},
    {"a new text without its line end is not stored nor shown", admincode,
     "qwertyxxx\n4\n2\n3\nB\nMA 105", signedin("5") + batchmenu + codetable + changeprompt},
};

// The whole of standard error for a refused setting. The usage does not follow it, unlike the
// messages that misuse() builds.
const std::string badsetting =
    "timetable: TIMETABLE_ADMIN must be exactly six lowercase letters a to z\n";

// The expected output is empty, so the setting is judged before the title is written and even when
// a student would sign in. The cases with the accented letter and with the blank are six bytes
// long, so it is the bytes and not the length that are refused there. An empty setting is not
// among these cases: it means no administrator, and signincases covers it.
const std::vector<sessioncase> settingcases = {
    {"capitals are refused before anything is written", std::string("QWERTY"), "14D11xxxx\n8\n", "",
     2, badsetting},
    {"five letters are refused", std::string("qwert"), "14D11xxxx\n8\n", "", 2, badsetting},
    {"seven letters are refused", std::string("qwertyu"), "", "", 2, badsetting},
    {"a digit is refused", std::string("qw3rty"), "", "", 2, badsetting},
    {"a letter outside a to z is refused", std::string("qw\xc3\xa9rt"), "", "", 2, badsetting},
    {"a blank is refused", std::string("qwert "), "", "", 2, badsetting},
};

// The program's arguments, answered without a session: what it writes and its status.
struct argumentcase {
    // A literal, not owned, as in sessioncase. It names the row in a failure.
    const char* shows;
    // The arguments after the program's name. They reach the program through execve without a
    // shell, so an element needs no quoting and may be empty or hold blanks, tabs and escape
    // bytes.
    std::vector<std::string> arguments;
    std::string output;
    // Status 0 marks an answer and 2 a misuse. The value has a second reader: failureruns takes
    // every row whose status is not 0 as a run that must end with a message.
    int status = 0;
    // The whole of standard error, so a misuse row includes the usage that follows its message.
    std::string err;
};

// The counterpart of the overload for sessioncase: the row is printed by its description, which
// keeps long argument lists and help texts out of the report.
void PrintTo(const argumentcase& c, std::ostream* os)
{
    *os << c.shows;
}

// The text that follows each misuse message and that opens the help. It must stay above help and
// argumentcases: constants of one source file are set up in the order they are written, and both
// of those copy it while they are set up. The two literals for --next join into one line.
const std::string usage = "usage: timetable [-h | --help | -V | --version]\n"
                          "       timetable --week BATCH\n"
                          "       timetable --grid BATCH [--json] [--color[=WHEN]]\n"
                          "       timetable --ics BATCH [--from YYYY-MM-DD] [--weeks N]\n"
                          "       timetable --courses BATCH [--json]\n"
                          "       timetable --find BATCH [--json] TEXT\n"
                          "       timetable --day BATCH [--date YYYY-MM-DD] [--days N] [--json]\n"
                          "                 [--color[=WHEN]]\n"
                          "       timetable --next BATCH [--at YYYY-MM-DDTHH:MM] [--json] "
                          "[--color[=WHEN]]\n";
// Standard output for --help, the usage included. The limits it names, such as 1 to 53 weeks and 1
// to 366 days, come back in the misuse messages of argumentcases, so a changed limit has to be
// changed in both places.
const std::string help =
    usage + "Shows the students of batches D1 to D4 their weekly class timetables at the\n"
            "console: sign in with a nine-character roll number on standard input, then\n"
            "choose from the menu.\n"
            "--week BATCH writes the week of batch D1 to D4, or of a roll number's batch;\n"
            "--grid BATCH writes it as a table, a column a day and a line a slot;\n"
            "--ics BATCH writes it as an iCalendar file, starting --from a date (today by\n"
            "default) and repeated for --weeks N weeks, 1 to 53 (15 by default).\n"
            "--courses BATCH writes its course list, one course a line;\n"
            "--find BATCH TEXT writes its classes whose entry holds TEXT, in either case;\n"
            "--day BATCH writes its classes of one day, today or --date YYYY-MM-DD, or of\n"
            "--days N days from it, 1 to 366;\n"
            "--next BATCH writes the class under way, or else the next one to start, now or\n"
            "--at YYYY-MM-DDTHH:MM, a local time.\n"
            "--json writes the answer of --grid, --courses, --find, --day or --next as JSON.\n"
            "--color[=WHEN] marks today in the answer of --grid, --day or --next\n"
            "on a terminal: WHEN is auto (the default), never or always.\n"
            "The administrator's access code comes from the environment variable\n"
            "TIMETABLE_ADMIN: exactly six lowercase letters a to z.\n"
            "The manual page, timetable(1), says the rest.\n";
// The macro must expand to a string literal, because it is joined to the literals beside it.
const std::string version = "timetable " TIMETABLE_VERSION "\n";

// Builds the message for a misuse: the text, then the usage.
std::string misuse(const std::string& text)
{
    // The text is given without the program's name and without a line end: misuse("--day needs a
    // BATCH") becomes "timetable: --day needs a BATCH", a line end and the usage. The message is
    // thus the first line of standard error, which is what the manual page check reads.
    return "timetable: " + text + "\n" + usage;
}

// Builds the message for an argument that the program does not take.
std::string unexpected(const std::string& argument)
{
    // The argument is quoted as it stands, without the octal escapes, the doubled backslashes or
    // the cut that the program applies. It fits short plain arguments; the rows with control
    // bytes, backslashes or long texts spell their expected message out.
    return misuse("unexpected argument '" + argument + "'");
}

// Arguments are read from left to right, and the first that settles the run ends the reading:
// --help before "--week D9" writes the help, after it the bad batch is reported. An argument is
// shown in at most 64 bytes, cut between whole characters and escapes: 63 x and a two-byte letter
// would make 65, so 63 are shown, while 60 x and a four-byte octal escape make 64 and are kept.
// Each row that fails is also run by the Diagnostics tests, so a new message needs its entry in
// the manual page.
const std::vector<argumentcase> argumentcases = {
    {"--help writes the usage and a short help", {"--help"}, help, 0, ""},
    {"--version writes the name and the version", {"--version"}, version, 0, ""},
    {"of two known options the first is answered", {"--version", "--help"}, version, 0, ""},
    {"an option the program does not take is a misuse",
     {"--admin", "abcdef"},
     "",
     2,
     misuse("unknown option '--admin'")},
    {"an operand is a misuse", {"14D11xxxx"}, "", 2, unexpected("14D11xxxx")},
    {"a command for a login shell is refused, not run",
     {"-c", "echo hello"},
     "",
     2,
     misuse("unknown option '-c'")},
    {"-h is --help", {"-h"}, help, 0, ""},
    {"-V is --version", {"-V"}, version, 0, ""},
    {"of letters together the first is answered", {"-Vh"}, version, 0, ""},
    {"a letter that is no option", {"-hx"}, help, 0, ""},
    {"an unknown letter before a known one", {"-xh"}, "", 2, misuse("unknown option '-x'")},
    {"an option's value after an equals sign", {"--week=D2"}, expected::tableb, 0, ""},
    {"a batch name in lower case", {"--week", "d2"}, expected::tableb, 0, ""},
    {"a roll number with blanks, as the sign-in reads it",
     {"--week", "14D11 A023"},
     expected::tableb,
     0,
     ""},
    {"a roll number of eight bytes but blanks",
     {"--week", "14D11\tA02"},
     "",
     2,
     misuse("no batch for '14D11\\011A02'")},
    {"an abbreviation of two options with its value",
     {"--wee=D2"},
     "",
     2,
     misuse("ambiguous option '--wee': --week or --weeks")},
    {"an abbreviation that names one option alone", {"--ve"}, version, 0, ""},
    {"an abbreviation of two options",
     {"--day", "D1", "--da", "2027-01-04"},
     "",
     2,
     misuse("ambiguous option '--da': --day, --date or --days")},
    {"an abbreviation's value after it",
     {"--ic", "D1", "--fr", "9999-12-26", "--wee", "1"},
     "",
     2,
     misuse("ambiguous option '--wee': --week or --weeks")},
    {"abbreviations, each of one option",
     {"--ic", "D1", "--fr", "9999-12-26", "--weeks", "1"},
     "",
     2,
     misuse("an export of 1 week starts on 9999-12-25 at the latest, not 9999-12-26")},
    {"a value given to an option that takes none",
     {"--help=all"},
     "",
     2,
     misuse("--help takes no value")},
    {"a value given to an abbreviation of one that takes none",
     {"--vers=1"},
     "",
     2,
     misuse("--version takes no value")},
    {"an empty value after an equals sign", {"--week="}, "", 2, misuse("no batch for ''")},
    {"a value that begins with a dash is the option's value",
     {"--week", "--help"},
     "",
     2,
     misuse("no batch for '--help'")},
    {"an argument after -- is an argument", {"--", "--help"}, "", 2, unexpected("--help")},
    {"-- after an option ends the options", {"--week", "D2", "--"}, expected::tableb, 0, ""},
    {"a lone dash is an argument", {"-"}, "", 2, unexpected("-")},
    {"an argument stops the reading", {"x", "--help"}, "", 2, unexpected("x")},
    {"nothing after --help is read", {"--help", "--verbose"}, help, 0, ""},
    {"an unknown argument before --help is still a misuse",
     {"--verbose", "--help"},
     "",
     2,
     misuse("unknown option '--verbose'")},
    {"a batch that places no one after --help is not read",
     {"--help", "--week", "D9"},
     help,
     0,
     ""},
    {"a malformed count after --help is not read", {"--help", "--weeks", "x"}, help, 0, ""},
    {"a misuse before --help is still a misuse",
     {"--week", "D9", "--help"},
     "",
     2,
     misuse("no batch for 'D9'")},
    {"--version beside an export writes the version alone",
     {"--version", "--week", "D1"},
     version,
     0,
     ""},
    {"--version after a batch is given writes the version alone",
     {"--week", "D1", "--version"},
     version,
     0,
     ""},
    {"--help after a day is given writes the help alone",
     {"--day", "D1", "--date", "2027-01-04", "--help"},
     help,
     0,
     ""},
    {"a second --from is refused",
     {"--ics", "D1", "--from", "2027-01-04", "--from", "2027-01-04"},
     "",
     2,
     misuse("--from may be given only once")},
    {"a second --weeks is refused",
     {"--ics", "D1", "--weeks", "3", "--weeks", "4"},
     "",
     2,
     misuse("--weeks may be given only once")},
    {"--weeks beside --week",
     {"--week", "D1", "--weeks", "3"},
     "",
     2,
     misuse("--from and --weeks go with --ics")},
    {"an empty argument is named as empty", {""}, "", 2, unexpected("")},
    {"an escape sequence reaches the terminal only as text",
     {"\x1b[31mRED"},
     "",
     2,
     "timetable: unexpected argument '\\033[31mRED'\n" + usage},
    {"every control byte and DEL are shown in octal",
     {"a\tb\nc\rd\x01\x7f"},
     "",
     2,
     "timetable: unexpected argument 'a\\011b\\012c\\015d\\001\\177'\n" + usage},
    {"a byte of no UTF-8 character, which 8-bit terminals take as a control sequence, in octal",
     {"\x9b"
      "31mX"},
     "",
     2,
     "timetable: unexpected argument '\\23331mX'\n" + usage},
    {"a control character of UTF-8's second range is shown in octal, other letters as they are",
     {"\xc2\x9b"
      "2J caf\xc3\xa9 \xc2\xa0\\"},
     "",
     2,
     "timetable: unexpected argument '\\302\\2332J caf\xc3\xa9 \xc2\xa0\\\\'\n" + usage},
    {"a backslash is doubled, so that it cannot pass for an escape",
     {"\\033"},
     "",
     2,
     "timetable: unexpected argument '\\\\033'\n" + usage},
    // NOLINTBEGIN(misc-misleading-bidirectional): the bidirectional control is the case
    {"a format character is shown in octal",
     {"ab\xe2\x80\xae"
      "cd"},
     "",
     2,
     "timetable: unexpected argument 'ab\\342\\200\\256cd'\n" + usage},
    // NOLINTEND(misc-misleading-bidirectional)
    {"a long argument is cut, on a character's boundary, and says so",
     {std::string(63, 'x') + "\xc3\xa9yz"},
     "",
     2,
     "timetable: unexpected argument '" + std::string(63, 'x') +
         "' (cut to its first 63 bytes shown)\n" + usage},
    {"an escape is not cut",
     {std::string(62, 'x') + "\x01yz"},
     "",
     2,
     "timetable: unexpected argument '" + std::string(62, 'x') +
         "' (cut to its first 62 bytes shown)\n" + usage},
    {"an octal escape whose last digit would be the 65th byte is not cut",
     {std::string(61, 'x') + "\x01yz"},
     "",
     2,
     "timetable: unexpected argument '" + std::string(61, 'x') +
         "' (cut to its first 61 bytes shown)\n" + usage},
    // The cut steps over whole escapes, two bytes for a backslash and four for an octal one, and
    // keeps what ends at the last byte shown.
    {"an octal escape that ends at the last byte shown is kept",
     {std::string(60, 'x') + "\x01yz"},
     "",
     2,
     "timetable: unexpected argument '" + std::string(60, 'x') +
         "\\001' (cut to its first 64 bytes shown)\n" + usage},
    {"a doubled backslash that ends at the last byte shown is kept",
     {std::string(62, 'x') + "\\yz"},
     "",
     2,
     "timetable: unexpected argument '" + std::string(62, 'x') +
         "\\\\' (cut to its first 64 bytes shown)\n" + usage},
    {"a doubled backslash across the last byte shown is not cut",
     {std::string(63, 'x') + "\\yz"},
     "",
     2,
     "timetable: unexpected argument '" + std::string(63, 'x') +
         "' (cut to its first 63 bytes shown)\n" + usage},
    {"an argument of backslashes alone is cut between their doubled forms",
     {std::string(40, '\\')},
     "",
     2,
     "timetable: unexpected argument '" + std::string(64, '\\') +
         "' (cut to its first 64 bytes shown)\n" + usage},
    {"a character that ends at the last byte shown is kept",
     {std::string(62, 'x') + "\xc3\xa9yz"},
     "",
     2,
     "timetable: unexpected argument '" + std::string(62, 'x') +
         "\xc3\xa9' (cut to its first 64 bytes shown)\n" + usage},
    {"an argument as long as the most shown is not cut",
     {std::string(64, 'x')},
     "",
     2,
     "timetable: unexpected argument '" + std::string(64, 'x') + "'\n" + usage},
    {"--help is answered beside the other options", {"--week", "D1", "--help"}, help, 0, ""},
    {"--week without a batch gets the usage", {"--week"}, "", 2, misuse("--week needs a BATCH")},
    {"--ics without a batch gets the usage", {"--ics"}, "", 2, misuse("--ics needs a BATCH")},
    {"a batch name the program does not know",
     {"--week", "D5"},
     "",
     2,
     misuse("no batch for 'D5'")},
    {"a roll number that places no one",
     {"--week", "14d11xxxx"},
     "",
     2,
     misuse("no batch for '14d11xxxx'")},
    {"an option's value after an equals sign, abbreviated, for a misuse",
     {"--we=D5"},
     "",
     2,
     misuse("ambiguous option '--we': --week or --weeks")},
    {"a roll number of other than nine characters",
     {"--ics", "14D11"},
     "",
     2,
     misuse("no batch for '14D11'")},
    {"a batch with a control sequence is shown in octal",
     {"--week", "\x1b[2J"},
     "",
     2,
     misuse("no batch for '\\033[2J'")},
    {"a date that does not exist",
     {"--ics", "D1", "--from", "2026-02-29"},
     "",
     2,
     misuse("--from takes a date YYYY-MM-DD from 1 to 9999, not '2026-02-29'")},
    {"a date in another form",
     {"--ics", "D1", "--from", "28.12.2026"},
     "",
     2,
     misuse("--from takes a date YYYY-MM-DD from 1 to 9999, not '28.12.2026'")},
    {"a day past the last start of an export of 1 week",
     {"--ics", "D1", "--from", "9999-12-26", "--weeks", "1"},
     "",
     2,
     misuse("an export of 1 week starts on 9999-12-25 at the latest, not 9999-12-26")},
    {"a day past the last start of an export of 53 weeks",
     {"--ics", "D1", "--from", "9998-12-27", "--weeks", "53"},
     "",
     2,
     misuse("an export of 53 weeks starts on 9998-12-26 at the latest, not 9998-12-27")},
    {"a start too late for the default term",
     {"--ics", "D1", "--from", "9999-09-19"},
     "",
     2,
     misuse("an export of 15 weeks starts on 9999-09-18 at the latest, not 9999-09-19")},
    {"--from without its date",
     {"--ics", "D1", "--from"},
     "",
     2,
     misuse("--from needs a date YYYY-MM-DD")},
    {"no weeks",
     {"--ics", "D1", "--weeks", "0"},
     "",
     2,
     misuse("--weeks takes a whole number from 1 to 53, not '0'")},
    {"more weeks than a year",
     {"--ics", "D1", "--weeks", "54"},
     "",
     2,
     misuse("--weeks takes a whole number from 1 to 53, not '54'")},
    {"weeks that are no number",
     {"--ics", "D1", "--weeks", "ten"},
     "",
     2,
     misuse("--weeks takes a whole number from 1 to 53, not 'ten'")},
    {"--weeks without its number",
     {"--ics", "D1", "--weeks"},
     "",
     2,
     misuse("--weeks needs a number N")},
    {"--from beside --week",
     {"--week", "D1", "--from", "2026-12-28"},
     "",
     2,
     misuse("--from and --weeks go with --ics")},
    {"--weeks alone", {"--weeks", "3"}, "", 2, misuse("--from and --weeks go with --ics")},
    {"--day without a batch", {"--day"}, "", 2, misuse("--day needs a BATCH")},
    {"--next without a batch", {"--next"}, "", 2, misuse("--next needs a BATCH")},
    {"--next for a batch that places no one", {"--next", "D0"}, "", 2, misuse("no batch for 'D0'")},
    {"--date without its date",
     {"--day", "D1", "--date"},
     "",
     2,
     misuse("--date needs a date YYYY-MM-DD")},
    {"--date that does not exist",
     {"--day", "D1", "--date", "2027-02-29"},
     "",
     2,
     misuse("--date takes a date YYYY-MM-DD from 1 to 9999, not '2027-02-29'")},
    {"--date twice",
     {"--day", "D1", "--date", "2027-01-04", "--date", "2027-01-05"},
     "",
     2,
     misuse("--date may be given only once")},
    {"--date alone", {"--date", "2027-01-04"}, "", 2, misuse("--date and --days go with --day")},
    {"--at alone", {"--at", "2027-01-04T10:00"}, "", 2, misuse("--at goes with --next")},
    {"--at beside --day",
     {"--day", "D1", "--at", "2027-01-04T10:00"},
     "",
     2,
     misuse("--at goes with --next")},
    {"--at twice",
     {"--next", "D1", "--at", "2027-01-04T10:00", "--at", "2027-01-04T11:00"},
     "",
     2,
     misuse("--at may be given only once")},
    {"--at without its time",
     {"--next", "D1", "--at"},
     "",
     2,
     misuse("--at needs a time YYYY-MM-DDTHH:MM")},
    {"--at in another form",
     {"--next", "D1", "--at=2027-01-04 10:00"},
     "",
     2,
     misuse("--at takes a time YYYY-MM-DDTHH:MM from 1970 to 9999, not '2027-01-04 10:00'")},
    {"--date beside --next",
     {"--next", "D1", "--date", "2027-01-04"},
     "",
     2,
     misuse("--date and --days go with --day")},
    {"--date beside --ics",
     {"--ics", "D1", "--date", "2027-01-04"},
     "",
     2,
     misuse("--date and --days go with --day")},
    {"--weeks beside --day",
     {"--day", "D1", "--weeks", "2"},
     "",
     2,
     misuse("--from and --weeks go with --ics")},
    {"--day and --next together",
     {"--day", "D1", "--next", "D1"},
     "",
     2,
     misuse(
         "only one of --week, --grid, --ics, --courses, --find, --day and --next may be given, once")},
    {"a day's classes, a tab between the slot's times and the entry, blanks trimmed",
     {"--day", "D1", "--date", "2027-01-07"},
     "Thursday 2027-01-07\n09:30-10:30\tME 119\n10:30-11:30\tME 119\n11:30-12:30\tME 119\n"
     "14:00-15:00\tMA 105\n15:00-16:00\tCH\n16:00-17:00\tPH 107\n",
     0,
     ""},
    {"a day by a roll number, its first class at 8:30",
     {"--day", "14D26xxxx", "--date", "2027-01-04"},
     "Monday 2027-01-04\n08:30-09:30\tMA 105\n09:30-10:30\tCH\n10:30-11:30\tMA TUT\n"
     "11:30-12:30\tPH 107\n14:00-15:00\tCH TUT\n15:00-16:00\tME 119\n16:00-17:00\tME 119\n",
     0,
     ""},
    {"a day without classes",
     {"--day", "D4", "--date", "2027-01-10"},
     "Sunday 2027-01-10\nno classes\n",
     0,
     ""},
    {"a day of the first year",
     {"--day", "D4", "--date", "0001-01-05"},
     "Friday 0001-01-05\n11:30-12:30\tBB 101\n",
     0,
     ""},
    {"a batch's courses, one a line",
     {"--courses", "d3"},
     "CS 101\nMA 105\nCH 117\nCH 107\nCH 105\nPH 107\nME 119\n",
     0,
     ""},
    {"--courses without a batch", {"--courses"}, "", 2, misuse("--courses needs a BATCH")},
    {"--courses with an operand", {"--courses", "D1", "x"}, "", 2, unexpected("x")},
    {"the classes that hold a text, in either case, in the order of the week",
     {"--find", "D2", "ma 105"},
     "Monday\t14:00-15:00\tMA 105\nThursday\t14:00-15:00\tMA 105\n",
     0,
     ""},
    {"a text that part of entries holds",
     {"--find", "D4", "TUT"},
     "Monday\t10:30-11:30\tMA TUT\nMonday\t15:00-16:00\tCH TUT\nTuesday\t11:30-12:30\tPH TUT\n"
     "Thursday\t14:00-15:00\tBB TUT\n",
     0,
     ""},
    {"a text that no entry holds", {"--find", "D1", "ZZ 999"}, "no classes\n", 0, ""},
    // The blanks inside the text and the entries are left out of the comparison, and the entry
    // is written as it stands.
    {"a text with a blank finds an entry spaced otherwise",
     {"--find", "D1", "CS 101"},
     "Tuesday\t15:00-16:00\tC S 101\nFriday\t15:00-16:00\tCS 101\n",
     0,
     ""},
    {"a text without blanks finds the entries with them",
     {"--find", "D1", "cs101"},
     "Tuesday\t15:00-16:00\tC S 101\nFriday\t15:00-16:00\tCS 101\n",
     0,
     ""},
    {"blanks and tabs in the text are left out",
     {"--find", "D1", "\tMA  10 5 "},
     "Monday\t15:00-16:00\tMA 105\nThursday\t14:00-15:00\tMA 105\n",
     0,
     ""},
    {"other characters are compared as they are",
     {"--find", "D1", "CS-101"},
     "no classes\n",
     0,
     ""},
    {"a text of blanks alone is empty",
     {"--find", "D1", " \t "},
     "",
     2,
     misuse("--find takes a TEXT that is not empty")},
    {"a text that begins with a dash, after --",
     {"--find", "D1", "--", "-x"},
     "no classes\n",
     0,
     ""},
    {"--find without a text",
     {"--find", "D2"},
     "",
     2,
     misuse("--find needs a TEXT after its BATCH")},
    {"--find with an empty text",
     {"--find", "D2", ""},
     "",
     2,
     misuse("--find takes a TEXT that is not empty")},
    {"--find with two texts", {"--find", "D2", "MA", "CH"}, "", 2, unexpected("CH")},
    {"--find without a batch", {"--find"}, "", 2, misuse("--find needs a BATCH")},
    {"--f is --from or --find",
     {"--f", "D2"},
     "",
     2,
     misuse("ambiguous option '--f': --from or --find")},
    // The week as a table: the days and the slots that hold a class, each entry in its day's
    // column on its slot's line.
    {"the grid of D1", {"--grid", "D1"}, grida, 0, ""},
    {"the grid of D2", {"--grid", "d2"}, gridb, 0, ""},
    {"the grid of D3, by a roll number", {"--grid", "14026zzzz"}, gridc, 0, ""},
    {"the grid of D4", {"--gr=D4"}, gridd, 0, ""},
    {"--grid without a batch", {"--grid"}, "", 2, misuse("--grid needs a BATCH")},
    {"--grid with an operand", {"--grid", "D1", "x"}, "", 2, unexpected("x")},
    {"--grid beside --week",
     {"--week", "D1", "--grid", "D1"},
     "",
     2,
     misuse("only one of --week, --grid, --ics, --courses, --find, --day and --next may be given, "
            "once")},
    // The answers as JSON: the fields of each, which programs read, pinned.
    {"the courses as JSON",
     {"--courses", "D2", "--json"},
     "{\"batch\":\"D2\",\"courses\":[\"BB 101\",\"MA 105\",\"CH 117\",\"CH 107\",\"CH 105\","
     "\"PH 107\",\"ME 113\"]}\n",
     0,
     ""},
    {"the classes found as JSON, --json before the text",
     {"--find", "D1", "--json", "cs101"},
     "{\"batch\":\"D1\",\"classes\":["
     "{\"weekday\":\"Tuesday\",\"start\":\"15:00\",\"end\":\"16:00\",\"entry\":\"C S 101\"},"
     "{\"weekday\":\"Friday\",\"start\":\"15:00\",\"end\":\"16:00\",\"entry\":\"CS 101\"}]}\n",
     0,
     ""},
    {"no class found is an empty list",
     {"--json", "--find", "D1", "ZZ"},
     "{\"batch\":\"D1\",\"classes\":[]}\n",
     0,
     ""},
    {"days as JSON, a day without classes an empty list",
     {"--day", "14D11xxxx", "--date", "2027-01-08", "--days", "2", "--js"},
     "{\"batch\":\"D2\",\"days\":["
     "{\"date\":\"2027-01-08\",\"weekday\":\"Friday\",\"classes\":["
     "{\"weekday\":\"Friday\",\"start\":\"14:00\",\"end\":\"15:00\",\"entry\":\"PH 107\"},"
     "{\"weekday\":\"Friday\",\"start\":\"15:00\",\"end\":\"16:00\",\"entry\":\"BB 101\"}]},"
     "{\"date\":\"2027-01-09\",\"weekday\":\"Saturday\",\"classes\":[]}]}\n",
     0,
     ""},
    {"the next class as JSON",
     {"--next", "D2", "--at", "2027-01-04T09:50", "--json"},
     "{\"batch\":\"D2\",\"state\":\"now\",\"date\":\"2027-01-04\",\"class\":"
     "{\"weekday\":\"Monday\",\"start\":\"09:30\",\"end\":\"10:30\",\"entry\":\"PH 117\"}}\n",
     0,
     ""},
    {"no class left as JSON",
     {"--next", "D2", "--at", "9999-12-31T23:59", "--json"},
     "{\"batch\":\"D2\",\"state\":null,\"date\":null,\"class\":null}\n",
     0,
     ""},
    {"--json alone",
     {"--json"},
     "",
     2,
     misuse("--json goes with --grid, --courses, --find, --day or --next")},
    {"--json beside --week",
     {"--json", "--week", "D1"},
     "",
     2,
     misuse("--json goes with --grid, --courses, --find, --day or --next")},
    {"--json beside --ics",
     {"--ics", "D1", "--json"},
     "",
     2,
     misuse("--json goes with --grid, --courses, --find, --day or --next")},
    {"--json with a value", {"--grid", "D1", "--json=yes"}, "", 2, misuse("--json takes no value")},
    {"--json twice",
     {"--grid", "D1", "--json", "--json"},
     "",
     2,
     misuse("--json may be given only once")},
    {"--json after the text is an operand",
     {"--find", "D1", "ma", "--json"},
     "",
     2,
     unexpected("--json")},
    {"--json before --help leaves the help as text", {"--json", "--help"}, help, 0, ""},
    {"--g is --grid, and --j --json",
     {"--g", "D1", "--j", "--j"},
     "",
     2,
     misuse("--json may be given only once")},
    {"three days, an empty line between two",
     {"--day", "D2", "--date", "2027-01-08", "--days", "3"},
     "Friday 2027-01-08\n14:00-15:00\tPH 107\n15:00-16:00\tBB 101\n\n"
     "Saturday 2027-01-09\nno classes\n\nSunday 2027-01-10\nno classes\n",
     0,
     ""},
    {"no days",
     {"--day", "D2", "--days", "0"},
     "",
     2,
     misuse("--days takes a whole number from 1 to 366, not '0'")},
    {"more days than a year",
     {"--day", "D2", "--days", "367"},
     "",
     2,
     misuse("--days takes a whole number from 1 to 366, not '367'")},
    {"days that are no number",
     {"--day", "D2", "--days", "a"},
     "",
     2,
     misuse("--days takes a whole number from 1 to 366, not 'a'")},
    {"--days twice",
     {"--day", "D2", "--days", "2", "--days", "3"},
     "",
     2,
     misuse("--days may be given only once")},
    {"--days without --day",
     {"--next", "D2", "--days", "2"},
     "",
     2,
     misuse("--date and --days go with --day")},
    {"a span past the last year",
     {"--day", "D1", "--date", "9999-12-30", "--days", "3"},
     "",
     2,
     misuse("a span of 3 days starts on 9999-12-29 at the latest, not 9999-12-30")},
    {"a span of two days past the last year",
     {"--day", "D1", "--date", "9999-12-31", "--days", "2"},
     "",
     2,
     misuse("a span of 2 days starts on 9999-12-30 at the latest, not 9999-12-31")},
    {"the last span of the last year",
     {"--day", "D4", "--date", "9999-12-31", "--days", "1"},
     "Friday 9999-12-31\n11:30-12:30\tBB 101\n",
     0,
     ""},
    {"--week and --ics together",
     {"--week", "D1", "--ics", "D2"},
     "",
     2,
     misuse(
         "only one of --week, --grid, --ics, --courses, --find, --day and --next may be given, once")},
    // --color takes its WHEN after an equals sign alone, exactly, once; beside any answer.
    {"--color with an empty WHEN",
     {"--grid", "D1", "--color="},
     "",
     2,
     misuse("--color takes auto, never or always, not ''")},
    {"--color with a WHEN in capitals",
     {"--color=Always", "--grid", "D1"},
     "",
     2,
     misuse("--color takes auto, never or always, not 'Always'")},
    {"--color with its WHEN as the next argument",
     {"--grid", "D1", "--color", "never"},
     "",
     2,
     misuse("--color takes its WHEN after an equals sign (--color=WHEN)")},
    {"--color and then an operand that is no WHEN",
     {"--grid", "D1", "--color", "D2"},
     "",
     2,
     unexpected("D2")},
    {"--color twice",
     {"--grid", "D1", "--color=never", "--color"},
     "",
     2,
     misuse("--color may be given only once")},
    {"--color without an answer",
     {"--color=always"},
     "",
     2,
     misuse("--color goes with --grid, --day or --next")},
    {"--co, which --courses and --color begin with",
     {"--co", "D1"},
     "",
     2,
     misuse("ambiguous option '--co': --courses or --color")},
    {"--color beside the week, which it never marks",
     {"--color=always", "--week", "D2"},
     tableb,
     0,
     ""},
    {"--color beside the help", {"--color", "--help"}, help, 0, ""},
    {"--week twice",
     {"--week", "D1", "--week", "D2"},
     "",
     2,
     misuse(
         "only one of --week, --grid, --ics, --courses, --find, --day and --next may be given, once")},
    // As getopt_long does, a value missing at the end is told before that the option may not
    // stand there again.
    {"a second answer at the end without its value",
     {"--day=D3", "--ics"},
     "",
     2,
     misuse("--ics needs a BATCH")},
    {"a second --from at the end without its value",
     {"--ics", "D1", "--from", "2027-01-04", "--from"},
     "",
     2,
     misuse("--from needs a date YYYY-MM-DD")},
    {"a second --days at the end without its value",
     {"--day", "D1", "--days", "2", "--days"},
     "",
     2,
     misuse("--days needs a number N")},
};

// Carries the rows of argumentcases to the test below. The plain TESTs that share the name
// Arguments do not use this class: they form a suite of their own, while the rows run under the
// prefix Options.
class Arguments : public ::testing::TestWithParam<argumentcase> {};

// A complete session is offered on standard input in every row. A program that overlooked its
// arguments would sign in and show a table, and the comparison of the output would tell.
TEST_P(Arguments, AreAnsweredWithoutASession)
{
    const argumentcase& c = GetParam();
    runoptions options;
    options.arguments = c.arguments;
    // The setting for the administrator is left unset here, so no row depends on it.
    const runresult got = runprogram("14D11xxxx\n1\n8\n", options);
    // This also catches a run that was killed at the time limit, whose status is -1.
    EXPECT_EQ(got.status, c.status) << c.shows;
    EXPECT_EQ(got.out, c.output) << c.shows;
    EXPECT_EQ(got.err, c.err) << c.shows;
}

// "--" alone leaves no option: the session starts, as without it.
TEST(Arguments, TheEndOfOptionsAloneStartsTheSession)
{
    runoptions options;
    options.arguments = {"--"};
    // The same input is run twice, with and without the argument, so the check does not depend on
    // the exact text of the prompts.
    const runresult got = runprogram("14D11xxxx\n1\n8\n", options);
    const runresult without = runprogram("14D11xxxx\n1\n8\n");
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, without.out);
    // Two runs that both wrote nothing would be equal as well. Looking for the table of D2 makes
    // sure that a session really took place.
    EXPECT_NE(got.out.find(expected::tableb), std::string::npos);
    EXPECT_EQ(got.err, "");
}

TEST(Arguments, HelpIsAnsweredWhateverTheSetting)
{
    runoptions options;
    options.arguments = {"--help"};
    // A session would refuse this value with status 2. That the help still comes with status 0
    // shows that options are answered before the setting is judged.
    options.admin = "NOT VALID";
    const runresult got = runprogram("", options);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, help);
    EXPECT_EQ(got.err, "");
}

// Writes to /dev/full open well and then fail for want of space, so the failure turns up when the
// answer is written and not before.
TEST(Arguments, AnAnswerThatCannotBeWrittenIsAFailure)
{
    // One answer of each kind: two fixed texts, a table and a generated calendar.
    const std::vector<std::string> answers[] = {
        {"--version"}, {"--help"}, {"--week", "D3"}, {"--ics", "D4"}};
    for (const auto& arguments : answers) {
        // The descriptor closes itself when the program is started, but the copy that becomes
        // standard output does not, since duplicates lose that flag. The program is left with just
        // the one stream.
        const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        runoptions options;
        options.arguments = arguments;
        options.stdoutfd = full;
        const runresult got = runprogram("", options);
        // runprogram does not close a descriptor that it was lent, so this is done here, before
        // the checks.
        close(full);
        // Status 1 stands for a failed read or write, apart from the 2 of a misuse.
        EXPECT_EQ(got.status, 1) << arguments[0];
        EXPECT_EQ(got.err, "timetable: cannot write to standard output\n") << arguments[0];
    }
}

// SOURCE_DATE_EPOCH gives an export's stamp; one that is no whole number of seconds within the
// years is a misuse, and nothing is written.
TEST(Arguments, AMalformedSourceDateEpochIsRefused)
{
    // Each text is paired with whether it is accepted. The limit is tried on both sides,
    // 253402300799 and one second more. The refused texts include some that lenient number parsing
    // would let through, such as a leading blank or "1e9", and one of twenty digits that does not
    // fit in 64 bits.
    const std::pair<const char*, bool> epochs[] = {
        {"1798156800", true},
        {"0", true},
        {"253402300799", true},  // 9999-12-31 23:59:59 UTC
        {"253402300800", false}, // 10000-01-01: past the four digits of a year
        {"abc", false},
        {"-5", false},
        {"", false},
        {"1e9", false},
        {" 1798156800", false},
        {"99999999999999999999", false},
    };
    for (const auto& [epoch, whole] : epochs) {
        runoptions options;
        // The start and the number of weeks are fixed, so a refusal can only come from the stamp
        // and not from today's date.
        options.arguments = {"--ics", "D1", "--weeks", "1", "--from", "2027-01-04"};
        options.environment = {std::string("SOURCE_DATE_EPOCH=") + epoch, "TZ=UTC"};
        const runresult got = runprogram("", options);
        EXPECT_EQ(got.status, whole ? 0 : 2) << epoch;
        // An accepted stamp must give a calendar and a refused one nothing at all, so a reader of
        // standard output does not get half a file.
        EXPECT_EQ(got.out.empty(), !whole) << epoch;
        // The message stands alone: the usage does not follow it, although the status is the same
        // 2.
        EXPECT_EQ(got.err, whole ? ""
                                 : "timetable: SOURCE_DATE_EPOCH must be a whole number of "
                                   "seconds from 1970 to the end of 9999\n")
            << epoch;
    }
}

// Instants past 2038-01-19, where a 32-bit time_t ends, are read and written as any other: an
// export's stamp, and the class at or after a time of --next, to the last week of 9999.
TEST(Arguments, InstantsPastThe32BitClockAreTheirOwn)
{
    // The rows are of two kinds, told apart by epoch. An export's answer is long, so just its
    // stamp is looked for; the answer of --next is one line and is compared whole.
    const struct {
        std::vector<std::string> arguments;
        // The seconds for SOURCE_DATE_EPOCH, or nullptr in a row for --next. The values stand
        // around the limits of 32 bits: 2147483647 is the last second that a signed count holds,
        // 2147483648 the first past it, and 4294967296 would come out as 0, the start of 1970, if
        // it were cut to 32 bits.
        const char* epoch;
        const char* expected; // the stamp's line, or the whole answer
    } cases[] = {
        {{"--ics", "D1"}, "2147483647", "DTSTAMP:20380119T031407Z\r\n"},
        {{"--ics", "D1"}, "2147483648", "DTSTAMP:20380119T031408Z\r\n"},
        {{"--ics", "D1"}, "2200000000", "DTSTAMP:20390918T230640Z\r\n"},
        {{"--ics", "D1"}, "4294967296", "DTSTAMP:21060207T062816Z\r\n"},
        {{"--ics", "D1"}, "253402300799", "DTSTAMP:99991231T235959Z\r\n"},
        {{"--next", "D2", "--at", "2040-01-02T10:00"},
         nullptr,
         "now\tMonday 2040-01-02\t09:30-10:30\tPH 117\n"},
        {{"--next", "D3", "--at", "9999-12-27T08:00"},
         nullptr,
         "next\tMonday 9999-12-27\t08:30-09:30\tMA 105\n"},
    };
    for (const auto& each : cases) {
        runoptions options;
        options.arguments = each.arguments;
        options.environment = {"TZ=UTC"};
        if (each.epoch != nullptr) {
            // The start is fixed for exports, so the run does not depend on the current date. The
            // rows leave it out, and it is added here.
            options.arguments.insert(options.arguments.end(), {"--from", "2027-01-04"});
            options.environment.push_back(std::string("SOURCE_DATE_EPOCH=") + each.epoch);
        }
        const runresult got = runprogram("", options);
        EXPECT_EQ(got.status, 0) << each.arguments[0] << " " << each.arguments[1];
        EXPECT_EQ(got.err, "");
        // The kind of the row decides the check: a search for the stamp's line, or the whole
        // output.
        if (each.epoch != nullptr)
            EXPECT_NE(got.out.find(each.expected), std::string::npos) << each.epoch;
        else
            EXPECT_EQ(got.out, each.expected);
    }
}

// --next at the edges: the first and the last week of the years it reads, minutes that the local
// clock skips or that no clock shows, a class whose end falls in a gap that crosses midnight or one
// within the day, and a zone whose offset holds seconds.
TEST(Arguments, NextHoldsAtTheEdgesOfTheCalendarAndOfTheLocalClock)
{
    // Each row is one question to --next under a time zone of its own. A row expects either an
    // answer in out or a refusal in misused, and the other of the two is empty.
    const struct {
        // A zone's name, looked up in the system's zone files, or a POSIX rule. In
        // "AAA0BBB-2,M4.2.1/16:17" the change falls on the second Monday of April, 2027-04-12, at
        // 16:17. Offsets count westwards, so -2 puts the clock two hours ahead of UTC, and 16:17
        // becomes 18:17.
        const char* zone;
        // The time after --at must be the fourth element, because the failure messages below name
        // the row by arguments[3].
        std::vector<std::string> arguments;
        const char* out;
        // Given without the program's name and the usage, which misuse() adds. It is empty, not
        // null, for an accepted time, since its first character is read below.
        const char* misused; // what the misuse message says, or nothing
    } cases[] = {
        {"UTC",
         {"--next", "D1", "--at", "1970-01-01T00:00"},
         "next\tThursday 1970-01-01\t09:30-10:30\tME 119\n",
         ""},
        {"UTC",
         {"--next", "D1", "--at", "9999-01-04T08:00"},
         "next\tMonday 9999-01-04\t09:30-10:30\tCH 117\n",
         ""},
        // No class is left before the end of 9999, and no date past it is named.
        {"UTC", {"--next", "D1", "--at", "9999-12-31T20:00"}, "no classes in the week\n", ""},
        {"UTC",
         {"--next", "D1", "--at", "2027-01-04T08:60"},
         "",
         "--at takes a time YYYY-MM-DDTHH:MM from 1970 to 9999, not '2027-01-04T08:60'"},
        {"Europe/Berlin",
         {"--next", "D1", "--at", "2027-03-28T02:05"},
         "",
         "--at 2027-03-28T02:05 is a time that the local clock does not show"},
        // The clock jumps from 16:30 to 00:30 the next day: the class of 16:00 ends as it jumps.
        {"AAA0BBB-8,M4.2.1/16:30,M10.5.0/3",
         {"--next", "D1", "--at", "2027-04-12T16:15"},
         "now\tMonday 2027-04-12\t16:00-17:00\tCH\n",
         ""},
        // The clock jumps from 16:17 to 18:17, an instant that the search for the jump must find
        // to the second: the class of 16:00 has ended at the first minute shown after it.
        {"AAA0BBB-2,M4.2.1/16:17,M10.5.0/3",
         {"--next", "D1", "--at", "2027-04-12T18:17"},
         "next\tTuesday 2027-04-13\t14:00-15:00\tPH 107\n",
         ""},
        // The clock jumps from 08:31 to 09:31, so that the gap ends at an odd second: the class
        // of 08:30 has ended by then, and the next is the one of 10:30.
        {"AAA0BBB,M4.2.1/8:31,M10.5.0/3",
         {"--next", "D3", "--at", "2027-04-12T09:31"},
         "next\tMonday 2027-04-12\t10:30-11:30\tMA TUT\n",
         ""},
        {"Africa/Monrovia",
         {"--next", "D3", "--at", "1972-01-06T12:00"},
         "now\tThursday 1972-01-06\t11:30-12:30\tCH 107\n",
         ""},
    };
    for (const auto& each : cases) {
        runoptions options;
        options.arguments = each.arguments;
        options.environment = {std::string("TZ=") + each.zone};
        const runresult got = runprogram("", options);
        // A row counts as refused when it has a message. The status, the output and the error text
        // are then all judged by that one fact.
        const bool refused = *each.misused != '\0';
        EXPECT_EQ(got.status, refused ? 2 : 0) << each.arguments[3];
        EXPECT_EQ(got.out, each.out) << each.arguments[3];
        EXPECT_EQ(got.err, refused ? misuse(each.misused) : "") << each.arguments[3];
    }
}

// --day lists only the classes whose start the local clock shows, as --next names only those: a day
// that the zone skips is its heading and no class, and an hour of a gap loses its class.
TEST(Arguments, DayListsOnlyTheClassesThatTheLocalClockStarts)
{
    const std::string gap = "TZ=XST-1XDT,M3.1.1/10,M10.1.1/15"; // 10:00 to 11:00 on 2027-03-01
    // In the gap's zone the class of 10:30 starts at a minute that the clock does not show, so it
    // is missing from both the text and the JSON. The class of 09:30 stays, with its usual end of
    // 10:30, for the start alone decides. The row in UTC shows the same day with all five classes.
    const struct {
        // The whole environment entry, TZ= included, unlike the zones of the tests around it,
        // which add the name when they build the environment.
        std::string zone;
        std::vector<std::string> arguments;
        const char* out;
    } cases[] = {
        {gap,
         {"--day", "D2", "--date", "2027-03-01"},
         "Monday 2027-03-01\n09:30-10:30\tPH 117\n11:30-12:30\tPH 117\n14:00-15:00\tMA 105\n"
         "15:00-16:00\tCH\n"},
        {gap,
         {"--day", "D2", "--date", "2027-03-01", "--json"},
         R"({"batch":"D2","days":[{"date":"2027-03-01","weekday":"Monday","classes":[)"
         R"({"weekday":"Monday","start":"09:30","end":"10:30","entry":"PH 117"},)"
         R"({"weekday":"Monday","start":"11:30","end":"12:30","entry":"PH 117"},)"
         R"({"weekday":"Monday","start":"14:00","end":"15:00","entry":"MA 105"},)"
         R"({"weekday":"Monday","start":"15:00","end":"16:00","entry":"CH"}]}]})"
         "\n"},
        // The same date outside the gap's zone keeps every class.
        {"TZ=UTC",
         {"--day", "D2", "--date", "2027-03-01"},
         "Monday 2027-03-01\n09:30-10:30\tPH 117\n10:30-11:30\tPH 117\n11:30-12:30\tPH 117\n"
         "14:00-15:00\tMA 105\n15:00-16:00\tCH\n"},
    };
    for (const auto& each : cases) {
        runoptions options;
        options.arguments = each.arguments;
        options.environment = {each.zone};
        const runresult got = runprogram("", options);
        EXPECT_EQ(got.status, 0) << each.zone;
        EXPECT_EQ(got.out, each.out) << each.zone;
    }
    // Samoa skipped Friday 2011-12-30 whole.
    if (access("/usr/share/zoneinfo/Pacific/Apia", R_OK) != 0) {
        std::cout << "skipped: the zone Pacific/Apia is missing (scripts/test installs tzdata)\n";
        // The rows above have been checked by now; just the part that needs this zone's file is
        // left out, and the line printed before says so.
        return;
    }
    // D2 has classes on Fridays, so an empty list for this date comes from the skipped day and not
    // from a free one. The date still gets its entry, with its weekday.
    runoptions apia;
    apia.arguments = {"--day", "D2", "--date", "2011-12-30", "--json"};
    apia.environment = {"TZ=Pacific/Apia"};
    EXPECT_EQ(runprogram("", apia).out,
              R"({"batch":"D2","days":[{"date":"2011-12-30","weekday":"Friday","classes":[]}]})"
              "\n");
    // The zone set above is kept and just the question changes, so the text form is tried on the
    // same day.
    apia.arguments = {"--day", "D2", "--date", "2011-12-30"};
    EXPECT_EQ(runprogram("", apia).out, "Friday 2011-12-30\nno classes\n");
}

// SOURCE_DATE_EPOCH, which the shells of build environments keep, is a build's timestamp: it
// stamps an export, and today and now stay the clock's.
TEST(Arguments, SourceDateEpochStampsAnExportAlone)
{
    // The expected date comes from this process's own clock, in UTC to match the TZ that the runs
    // are given.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char today[16];
    // The same form, year first, in which the heading of --day writes its date. It takes ten
    // characters and a closing zero, which the array of 16 holds.
    std::strftime(today, sizeof today, "%Y-%m-%d", &utc);
    // The stamp is 1980-01-01 at midnight UTC, far from any current date. If it were used as the
    // present, the year 1980 would show in the answers.
    const std::vector<std::string> environment = {"SOURCE_DATE_EPOCH=315532800", "TZ=UTC"};
    runoptions day;
    day.arguments = {"--day", "D1"};
    day.environment = environment;
    const runresult daygot = runprogram("", day);
    EXPECT_EQ(daygot.status, 0);
    // Just the heading line is searched, since it is the part that carries the date; the classes
    // below it depend on the weekday of the run.
    EXPECT_NE(daygot.out.substr(0, daygot.out.find('\n')).find(today), std::string::npos)
        << daygot.out;
    // The copy keeps the environment, so the three runs differ only in their arguments.
    runoptions next = day;
    next.arguments = {"--next", "D1"};
    const runresult nextgot = runprogram("", next);
    EXPECT_EQ(nextgot.status, 0);
    // Which class comes next depends on the moment of the run, so the check is just that the
    // stamp's year does not appear.
    EXPECT_EQ(nextgot.out.find("1980"), std::string::npos) << nextgot.out;
    runoptions ics = day;
    // No --from is given, so the export starts on today's date, and that start can be told apart
    // from the stamp.
    ics.arguments = {"--ics", "D1", "--weeks", "1"};
    const runresult icsgot = runprogram("", ics);
    EXPECT_EQ(icsgot.status, 0);
    // The export is where the stamp must appear, exact to the second and with the line end that
    // iCalendar uses.
    EXPECT_NE(icsgot.out.find("DTSTAMP:19800101T000000Z\r\n"), std::string::npos);
    EXPECT_EQ(icsgot.out.find("DTSTART:1980"), std::string::npos) << "the start is today";
}

// Only --ics reads SOURCE_DATE_EPOCH: a malformed one touches neither the other options nor a
// session.
TEST(Arguments, AMalformedSourceDateEpochTouchesOnlyTheExport)
{
    // The empty list stands for a run without arguments, which is a session. No --ics is among
    // them, since that is the one that reads the variable.
    const std::vector<std::string> answers[] = {{"--week", "D1"}, {"--help"}, {"--version"}, {}};
    for (const auto& arguments : answers) {
        runoptions options;
        options.arguments = arguments;
        // The run without the variable gives the text to compare with. The input matters to the
        // session alone; the options are answered without it.
        const runresult plain = runprogram("14002xxxx\n1\n8\n", options);
        // The same options are used again with the variable added, so it is the single difference
        // between the two runs.
        options.environment = {"SOURCE_DATE_EPOCH=not a time"};
        const runresult got = runprogram("14002xxxx\n1\n8\n", options);
        // The session has no first argument to be named by, and reading arguments[0] of an empty
        // list would go out of bounds.
        const std::string shows = arguments.empty() ? "a session" : arguments[0];
        EXPECT_EQ(got.status, 0) << shows;
        EXPECT_EQ(got.out, plain.out) << shows;
        // Equal outputs could both be empty; this makes sure there was an answer to compare.
        EXPECT_FALSE(got.out.empty()) << shows;
        EXPECT_EQ(got.err, "") << shows;
    }
}

// --next names the class under way at the local minute, or the next to start: a class that ends
// at that minute is over, one that starts at it under way.
TEST(Arguments, NextNamesTheClassUnderWayOrTheNextOne)
{
    // A class holds its start and not its end: at 10:29 the class of 09:30 is under way, at 10:30
    // the one of 10:30. In the break at 12:30 the next class is the one of 14:00. After the last
    // class of a Friday the answer passes over the weekend to Monday. The rows with clock changes
    // show that a class whose start the clock skips is passed over.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        // --at, the time zone, and the line
        {"2027-01-04T08:20", "UTC", "next\tMonday 2027-01-04\t09:30-10:30\tPH 117\n"},
        {"2027-01-04T09:50", "UTC", "now\tMonday 2027-01-04\t09:30-10:30\tPH 117\n"},
        {"2027-01-04T10:30", "UTC", "now\tMonday 2027-01-04\t10:30-11:30\tPH 117\n"},
        {"2027-01-04T10:29", "UTC", "now\tMonday 2027-01-04\t09:30-10:30\tPH 117\n"},
        {"2027-01-04T12:30", "UTC", "next\tMonday 2027-01-04\t14:00-15:00\tMA 105\n"},
        {"2027-01-08T16:00", "UTC", "next\tMonday 2027-01-11\t09:30-10:30\tPH 117\n"},
        {"2027-01-09T12:00", "UTC", "next\tMonday 2027-01-11\t09:30-10:30\tPH 117\n"},
        {"2027-01-04T12:30", "<+02>-2", "next\tMonday 2027-01-04\t14:00-15:00\tMA 105\n"},
        // Samoa skipped Friday 2011-12-30: its classes never took place.
        {"2011-12-29T20:00", "Pacific/Apia", "next\tMonday 2012-01-02\t09:30-10:30\tPH 117\n"},
        // On 2027-03-08 this clock goes from 14:59:59 to 16:00: the 15:00 class never runs, and
        // the one of 14:00 ends as it jumps.
        {"2027-03-08T14:59", "XST5XDT,M3.2.1/15,M11.1.1/10:45",
         "now\tMonday 2027-03-08\t14:00-15:00\tMA 105\n"},
        {"2027-03-08T16:00", "XST5XDT,M3.2.1/15,M11.1.1/10:45",
         "next\tTuesday 2027-03-09\t14:00-15:00\tPH 107\n"},
        // On 2027-11-01 it goes back from 10:45 to 9:45: a time shown twice is the earlier.
        {"2027-11-01T10:00", "XST5XDT,M3.2.1/15,M11.1.1/10:45",
         "now\tMonday 2027-11-01\t09:30-10:30\tPH 117\n"},
    };
    for (const auto& [at, zone, line] : cases) {
        runoptions options;
        // The batch is D2 in every row, so the rows need just the time, the zone and the line.
        options.arguments = {"--next", "D2", "--at", at};
        options.environment = {std::string("TZ=") + zone};
        const runresult got = runprogram("", options);
        EXPECT_EQ(got.status, 0) << at;
        // The line is the entire answer, its word now or next included, so nothing may follow it.
        EXPECT_EQ(got.out, line) << at << " " << zone;
        EXPECT_EQ(got.err, "") << at;
    }
}

// --at takes a local time that the clock shows, in the clock's years.
TEST(Arguments, AtTakesATimeTheLocalClockShows)
{
    // Two kinds of refusal: a well-formed time that falls in a jump of the clock is repeated in
    // the message, while a text that is no valid time gets the form that is expected. The rows of
    // the second kind try an hour of 24, a year before 1970, a 29 February outside a leap year,
    // and a bad hour and a bad minute each on its own.
    const std::tuple<const char*, const char*, std::string> cases[] = {
        {"2027-03-08T15:30", "XST5XDT,M3.2.1/15,M11.1.1/10:45",
         "--at 2027-03-08T15:30 is a time that the local clock does not show"},
        {"2027-03-08 15:30", "UTC",
         "--at takes a time YYYY-MM-DDTHH:MM from 1970 to 9999, not '2027-03-08 15:30'"},
        {"2027-03-08T24:00", "UTC",
         "--at takes a time YYYY-MM-DDTHH:MM from 1970 to 9999, not '2027-03-08T24:00'"},
        {"1969-12-31T23:59", "UTC",
         "--at takes a time YYYY-MM-DDTHH:MM from 1970 to 9999, not '1969-12-31T23:59'"},
        {"2027-02-29T10:00", "UTC",
         "--at takes a time YYYY-MM-DDTHH:MM from 1970 to 9999, not '2027-02-29T10:00'"},
        // A bad hour beside a good minute, and the other way.
        {"2027-01-04Txx:30", "UTC",
         "--at takes a time YYYY-MM-DDTHH:MM from 1970 to 9999, not '2027-01-04Txx:30'"},
        {"2027-01-04T10:x0", "UTC",
         "--at takes a time YYYY-MM-DDTHH:MM from 1970 to 9999, not '2027-01-04T10:x0'"},
    };
    for (const auto& [at, zone, message] : cases) {
        runoptions options;
        options.arguments = {"--next", "D2", "--at", at};
        options.environment = {std::string("TZ=") + zone};
        const runresult got = runprogram("", options);
        EXPECT_EQ(got.status, 2) << at;
        // Nothing may reach standard output, so a script cannot take a refusal for an answer.
        EXPECT_EQ(got.out, "") << at;
        EXPECT_EQ(got.err, misuse(message)) << at;
    }
}

// The courses that --courses writes are the course lines that choice 2 writes in a session of the
// batch, after its batch line and heading.
TEST(Arguments, TheCoursesAreTheCourseLinesOfASessionOfTheBatch)
{
    // Each batch comes with a roll number that signs in to it. The roll numbers have exactly nine
    // characters, so the line end that is added ends the entry and the choice follows on its own
    // line.
    const std::pair<const char*, const char*> batches[] = {
        {"D1", "140020000"}, {"D2", "14D17abcd"}, {"D3", "14026zzzz"}, {"D4", "14D07----"}};
    // The last line before the courses in a session. What stands after it is where the two texts
    // must agree.
    const std::string heading = "You are enrolled in these courses\n";
    for (const auto& [name, roll] : batches) {
        runoptions options;
        options.arguments = {"--courses", name};
        const runresult got = runprogram("", options);
        // Sign-in, choice 2, and 8 to end: the session's course list is the expected text, so the
        // test holds no list of its own.
        const runresult session = runprogram(std::string(roll) + "\n2\n8\n");
        const std::size_t at = session.out.find(heading);
        // The position is used to cut the session's output below, which makes sense only if the
        // heading was found; the test stops here otherwise.
        ASSERT_NE(at, std::string::npos) << name;
        const std::size_t from = at + heading.size();
        EXPECT_EQ(got.status, 0) << name;
        // Compares as many bytes of the session as --courses wrote, starting after the heading.
        EXPECT_EQ(session.out.compare(from, got.out.size(), got.out), 0) << name;
        // The comparison above would also hold if --courses stopped early. In that case the next
        // byte of the session would be the first letter of a course and not a line end.
        EXPECT_EQ(session.out.substr(from + got.out.size(), 1), "\n") << "the list ends there";
        // Each batch has seven courses, one a line.
        EXPECT_EQ(std::count(got.out.begin(), got.out.end(), '\n'), 7) << name;
    }
}

// The week that --week writes is the one that choice 1 writes in a session of the batch, byte for
// byte, by the batch's name and by a roll number; nothing is read.
TEST(Arguments, TheWeekIsTheFullTimetableOfASessionOfTheBatch)
{
    const std::pair<const char*, const char*> batches[] = {
        {"D1", "140020000"}, {"D2", "14D17abcd"}, {"D3", "14026zzzz"}, {"D4", "14D07----"}};
    // In the same order as batches, because one index serves both: batches[i] is shown by
    // tables[i] and signs in with category i + 1.
    const std::string* tables[] = {&tablea, &tableb, &tablec, &tabled};
    for (std::size_t i = 0; i < std::size(batches); ++i) {
        const auto& [name, roll] = batches[i];
        const runresult session = runprogram(std::string(roll) + "\n1\n8\n");
        // What a session of this batch writes before its first choice. Inside this loop the name
        // hides the opening from the namespace expected.
        const std::string opening = signedin(std::to_string(i + 1));
        ASSERT_EQ(session.status, 0) << name;
        // The sizes are unsigned, so the subtraction below would wrap round to a huge number if
        // the output were shorter than the texts that are cut from it. The test stops here
        // instead.
        ASSERT_GT(session.out.size(), opening.size() + pass.size()) << name;
        // Cuts the sign-in from the front and the text that leads to the next choice from the end.
        // What is left is exactly what choice 1 wrote.
        const std::string shown =
            session.out.substr(opening.size(), session.out.size() - opening.size() - pass.size());
        EXPECT_EQ(shown, *tables[i]) << name;
        // The name and the roll number must lead to the same week, so both are asked for and
        // compared with the same text.
        for (const char* batch : {name, roll}) {
            runoptions options;
            options.arguments = {"--week", batch};
            options.keepinputopen = true; // a read would wait for ever
            // The pipe of standard input stays open and empty, so a program that tried to read
            // would still be waiting after five seconds and be reported as timed out.
            options.timeoutseconds = 5;
            const runresult week = runprogram("", options);
            EXPECT_FALSE(week.timedout) << batch;
            EXPECT_EQ(week.status, 0) << batch;
            // Compared with what the session showed, which was itself compared with the expected
            // table above.
            EXPECT_EQ(week.out, shown) << batch;
            EXPECT_EQ(week.err, "") << batch;
        }
    }
}

// Returns the lines of the text, each without its line end.
std::vector<std::string> linesof(const std::string& text)
{
    std::vector<std::string> lines;
    // The text "a\n\nb\n" gives "a", an empty line and "b". The line end at the very end does not
    // start another line, because from has then reached the size of the text.
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = text.find('\n', from);
        // For a last line without a line end, end is npos and the count is far too large; substr
        // stops at the end of the text, so the line is taken whole.
        lines.push_back(text.substr(from, end - from));
        from = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Each class of a week that --day writes stands in the grid in its day's column, which its name
// heads, on its slot's line, and the grid holds nothing else; no line is wider than 80 columns.
TEST(Arguments, EachClassOfTheWeekStandsInItsDaysColumnOnItsSlotsLine)
{
    for (const char* batch : {"D1", "D2", "D3", "D4"}) {
        runoptions grid;
        grid.arguments = {"--grid", batch};
        runoptions week;
        // Seven days from a Monday cover each weekday once, so the answer lists each class of the
        // week once.
        week.arguments = {"--day", batch, "--date", "2027-01-04", "--days", "7"}; // from a Monday
        const std::vector<std::string> rows = linesof(runprogram("", grid).out);
        const std::vector<std::string> days = linesof(runprogram("", week).out);
        // The first line is the header with the day names, so a grid with classes has at least two
        // lines. The checks below use rows.front(), which needs one.
        ASSERT_GT(rows.size(), 1U) << batch;
        std::size_t classes = 0;
        // The weekday of the latest heading. The class lines that follow do not name their day, so
        // it is kept from one line to the next.
        std::string day;
        for (const std::string& line : days) {
            // Empty lines part the days, and a day without classes has nothing to look for in the
            // grid.
            if (line.empty() || line == "no classes")
                continue;
            // A class line has a tab between its times and its entry and a heading has none, which
            // tells the two apart.
            const std::size_t tab = line.find('\t');
            if (tab == std::string::npos) {
                // Takes the name from a heading such as "Monday 2027-01-04", up to the first
                // blank.
                day = line.substr(0, line.find(' '));
                continue;
            }
            // The position of the name in the header line is the position at which the entries of
            // that day must begin. It is looked up for classes alone, so a day without any may be
            // missing from the grid.
            const std::size_t column = rows.front().find(day);
            ASSERT_NE(column, std::string::npos) << batch << ": no column for " << day;
            const std::string times = line.substr(0, tab);
            const std::string entry = line.substr(tab + 1);
            // The times are matched with a blank after them at the start of a line, so the header
            // and the lines of other slots do not match.
            const auto row = std::find_if(rows.begin(), rows.end(), [&times](const auto& each) {
                return each.starts_with(times + " ");
            });
            ASSERT_NE(row, rows.end()) << batch << ": no line for " << times;
            // The entry must begin exactly at the column of its day, not merely stand somewhere on
            // the line.
            EXPECT_EQ(row->substr(column, entry.size() + 1).substr(0, entry.size()), entry)
                << batch << " " << day << " " << times;
            // After the entry the line must end or a blank must follow. Otherwise an entry "ME 11"
            // would pass where the grid holds "ME 119".
            EXPECT_TRUE(row->size() == column + entry.size() ||
                        (*row)[column + entry.size()] == ' ')
                << batch << " " << day << " " << times;
            // Counts the classes that --day wrote, for the comparison with the grid's cells below.
            ++classes;
        }
        // Each cell is an entry: words of the grid's lines after their times, two blanks apart.
        std::size_t cells = 0;
        // Starts at 1 to leave out the header, whose day names are not classes.
        for (std::size_t at = 1; at < rows.size(); ++at) {
            EXPECT_LE(rows[at].size(), 80U) << batch;
            // A cell is a run of words with one blank between them, led by two blanks or the start
            // of the text. The line "  PH 117    CH" thus holds two cells, "PH 117" and "CH": the
            // single blank stays inside the first, and the wider gap parts them.
            const std::regex cell("(^|  )[^ ]+( [^ ]+)*");
            // Drops the times at the start of the line, which would otherwise be counted as a
            // cell.
            const std::string rest = rows[at].substr(rows[at].find(' '));
            cells += static_cast<std::size_t>(
                std::distance(std::sregex_iterator(rest.begin(), rest.end(), cell), {}));
        }
        // Each class has been found in its place above, so with equal counts no cell is left over
        // that is not a class.
        EXPECT_EQ(cells, classes) << batch;
        // The loop above left the header out, so its width is checked here.
        EXPECT_LE(rows.front().size(), 80U) << batch;
    }
}

// Returns the first line of the text, without its line end.
std::string firstline(const std::string& text)
{
    // A text without a line end is returned whole, and an empty one stays empty, since substr
    // accepts a count that is too large.
    return text.substr(0, text.find('\n'));
}

// Every message that a run can end with is one that the manual page's DIAGNOSTICS lists: each
// misuse of the options, a malformed setting or clock, and a failed write or read.
// A run of each kind of failure: every misuse of the argument cases, a malformed
// SOURCE_DATE_EPOCH, a time that the local clock skips, a malformed setting, an output that
// cannot be written and an input that cannot be read. It holds the descriptors it opened.
struct failureruns {
    // Takes the runs from two sources: the failing rows of argumentcases, so that a new row is
    // covered without a change here, and five runs that those rows cannot describe because they
    // need an environment, a setting or a descriptor.
    failureruns()
    {
        for (const argumentcase& c : argumentcases) {
            // Rows with status 0 are answers and write no message.
            if (c.status == 0)
                continue;
            runoptions options;
            options.arguments = c.arguments;
            runs.push_back(options);
        }
        runoptions epoch;
        epoch.arguments = {"--ics", "D1"};
        epoch.environment = {"SOURCE_DATE_EPOCH=abc"};
        runs.push_back(epoch);
        // The clock of this zone goes from 15:00 to 16:00 on that day, so 15:30 is well formed but
        // not shown.
        runoptions gap;
        gap.arguments = {"--next", "D1", "--at", "2027-03-08T15:30"};
        gap.environment = {"TZ=XST5XDT,M3.2.1/15,M11.1.1/10:45"};
        runs.push_back(gap);
        // Too short and in capitals, and without arguments, so the program goes on to a session
        // and has to judge the setting.
        runoptions setting;
        setting.admin = "ABC";
        runs.push_back(setting);
        // An ordinary session whose first write fails.
        runoptions full;
        full.stdoutfd = open("/dev/full", O_WRONLY | O_CLOEXEC);
        runs.push_back(full);
        // A directory can be opened for reading, but a read from it fails, so this run ends with
        // the message about standard input.
        runoptions folder;
        folder.stdinfd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        runs.push_back(folder);
        // The numbers are kept even when an open failed, so that ready() can see the -1.
        opened = {full.stdoutfd, folder.stdinfd};
    }
    // The entries of runs hold the same descriptors as plain numbers. They are usable as long as
    // this object lives, so it has to outlast the loop over runs.
    ~failureruns()
    {
        for (const int fd : opened)
            if (fd >= 0)
                close(fd);
    }
    // A copy would hold the same numbers, and both destructors would close them. Copying and
    // moving are therefore ruled out.
    failureruns(const failureruns&) = delete;
    failureruns& operator=(const failureruns&) = delete;
    failureruns(failureruns&&) = delete;
    failureruns& operator=(failureruns&&) = delete;

    // To be asked before the runs are used. A failed open leaves -1, which runprogram takes to
    // mean that no descriptor was given: the run would then be an ordinary session that ends well,
    // and not the failure it stands for.
    [[nodiscard]] bool ready() const
    {
        return std::none_of(opened.begin(), opened.end(), [](int fd) { return fd < 0; });
    }

    std::vector<runoptions> runs;
    std::vector<int> opened;
};

// A valid session, so that a failure comes from the options of the run and not from what is typed.
const std::string failureinput = "14D11xxxx\n1\n8\n";

TEST(Diagnostics, EveryMessageIsInTheManualPage)
{
    // The patterns are read from the manual page itself, at the path that MANPAGE gives. They are
    // patterns and not fixed texts because the messages carry arguments, dates and numbers.
    const std::vector<std::regex> patterns = manpage::diagnostics(MANPAGE);
    // An empty list would report each message as missing; stopping here names the real cause.
    ASSERT_FALSE(patterns.empty()) << "no DIAGNOSTICS in " << MANPAGE;
    const failureruns failures;
    ASSERT_TRUE(failures.ready());
    for (const runoptions& options : failures.runs) {
        const runresult got = runprogram(failureinput, options);
        // A misuse is followed by the usage, which is not a diagnostic, so the first line alone is
        // looked up.
        const std::string message = firstline(got.err);
        // Guards the list of runs: one that ended well would have no message to look up.
        EXPECT_NE(got.status, 0) << message;
        EXPECT_TRUE(manpage::listed(patterns, message)) << "not in DIAGNOSTICS: " << message;
    }
}

// Each message reaches standard error in one write, so that no other process's line can stand
// inside it: standard error is a socket of packets here, one packet a write.
TEST(Diagnostics, EveryMessageIsOneWrite)
{
    const failureruns failures;
    ASSERT_TRUE(failures.ready());
    // The options are copied for each round because a descriptor is added to them below, while
    // failures is constant.
    for (runoptions options : failures.runs) {
        // A first run with the usual pipe gives the full message. A pipe joins separate writes
        // together, so it cannot tell how many there were.
        const runresult whole = runprogram(failureinput, options);
        int ends[2] = {-1, -1};
        // A socket of this type keeps the bounds of each write, so one receive returns what one
        // write sent. Both ends are marked to close when the program starts, and the copy put in
        // place as standard error is not.
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, &ends[0]), 0);
        // The placing happens after the standard streams are set up, so this end takes the place
        // of the error pipe, and got.err stays empty.
        options.placed.emplace_back(ends[1], STDERR_FILENO);
        const runresult got = runprogram(failureinput, options);
        // With the program gone, this was the last copy of the writing end. Packets already sent
        // can still be read from the other end.
        close(ends[1]);
        std::vector<std::string> writes;
        // A packet longer than the buffer would lose its rest, so the buffer is 65536 bytes, far
        // more than a message with the usage takes.
        char packet[1 << 16];
        // The program has ended by now, so whatever it wrote is already waiting. The flag makes
        // the loop stop when nothing is left, instead of blocking.
        for (ssize_t size = 0; (size = recv(ends[0], &packet[0], sizeof packet, MSG_DONTWAIT)) > 0;)
            writes.emplace_back(&packet[0], static_cast<std::size_t>(size));
        close(ends[0]);
        // Changing the kind of descriptor behind standard error must not change how the run ends.
        EXPECT_EQ(got.status, whole.status) << whole.err;
        // The list must have exactly one element that equals the whole message. A message sent
        // apart from its usage would give two elements, and a message that was not written would
        // give none.
        EXPECT_EQ(writes, std::vector<std::string>{whole.err});
    }
}

// The rows get names such as Options/Arguments.AreAnsweredWithoutASession/0, numbered by their
// place in the table. A row put in the middle shifts the numbers of those after it, which matters
// to a filter that picks rows by number.
INSTANTIATE_TEST_SUITE_P(Options, Arguments, ::testing::ValuesIn(argumentcases));
// This table and the six after it feed the same test of Session. The prefix must differ for each
// of them, for it is what keeps their test names apart. A new table of session cases is not run
// until it has a line like this one.
INSTANTIATE_TEST_SUITE_P(SignIn, Session, ::testing::ValuesIn(signincases));
INSTANTIATE_TEST_SUITE_P(Menu, Session, ::testing::ValuesIn(menucases));
INSTANTIATE_TEST_SUITE_P(DisplayAndCourses, Session, ::testing::ValuesIn(displaycases));
INSTANTIATE_TEST_SUITE_P(Search, Session, ::testing::ValuesIn(searchcases));
INSTANTIATE_TEST_SUITE_P(Edit, Session, ::testing::ValuesIn(editcases));
INSTANTIATE_TEST_SUITE_P(EndOfInput, Session, ::testing::ValuesIn(endcases));
INSTANTIATE_TEST_SUITE_P(AdminSetting, Session, ::testing::ValuesIn(settingcases));

} // namespace
