// The program's arguments, read as getopt_long reads them: --help and --version, a batch's week
// with
// --week, the week as an iCalendar file with --ics, a day's classes with --day, the next class with
// --next, the values that go with them, and the refusal of any other.
#ifndef TIMETABLE_ARGUMENTS_H
#define TIMETABLE_ARGUMENTS_H

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "clock.h"
#include "dates.h"
#include "timetabledata.h"

// The program's options, each one row of the option table.
enum class option {
    help,
    version,
    week,
    ics,
    from,
    weeks,
    courses,
    find,
    day,
    date,
    days,
    next,
    at
};

// What the arguments ask for: the option that says what to write, and the values given; what the
// clock stands for, where nothing given does, is put in before the answer is written.
struct request {
    option what = option::help;
    const batchfacts* batch = nullptr;  // the row of the batch, for the options that name one
    std::optional<date> from;           // the export's start: given, or today
    int weeks = termweeks;              // how many weeks the export repeats the week
    std::optional<date> day;            // the day whose classes --day writes: given, or today
    int days = fewestdays;              // how many days from it --day writes
    std::string_view text;              // what --find looks for
    std::optional<localminute> at;      // the local time that --next answers for
    std::optional<clockreading> moment; // --next's now and its local date: --at's, or the clock's
    std::optional<std::time_t> stamp;   // the export's stamp: SOURCE_DATE_EPOCH's, or the clock's
};

// True when the request needs the clock: an export's start, or its stamp where SOURCE_DATE_EPOCH
// is not set, or today or now where no date or time stands for them.
bool needsclock(const request& asked, bool epochset);

// Returns the usage line, made from the table of options.
std::string usage();

// Returns the usage and the short help that --help writes, each line ended.
std::string help();

// The most bytes of an argument's shown form that a message writes; a longer one is cut there,
// on a character's boundary, and says so.
constexpr std::size_t shownlength = 64;

// Returns the argument as a refusal shows it: printable text as it is, a backslash doubled, and
// each control byte, DEL, control character of the second range, format character (Unicode's
// category Cf, as Unicode 14.0 has it, and the line and paragraph separators), and byte of no
// well-formed UTF-8 character as a backslash and three octal digits for each of its bytes, so that
// no argument can reach the terminal as a control sequence or pass for another one.
std::string visible(std::string_view argument);

// Returns the batch, 1 to 4, that a batch name D1 to D4 in either case, or a roll number, places
// the student in, as the sign-in does: the roll number's bytes but blanks, wherever they stand,
// are its nine characters. Or nothing.
std::optional<int> batchnamed(std::string_view name);

// Reads the program's arguments, of which there is at least one, in order: the first --help or
// --version is answered, and nothing after it is read. After a misuse, which it tells on err with
// the usage, it returns nothing. Only "--" leaves no option, and the session starts.
std::optional<request> readarguments(const std::vector<std::string_view>& arguments,
                                     std::ostream& err);

// True when the arguments leave no option: they are exactly "--".
bool endsoptionsalone(const std::vector<std::string_view>& arguments);

// Puts into the request what the clock stands for where nothing given does (nothing when the
// request needs no clock): an export's start, --day's date and --next's now, the instant that --at
// names; checks that an export's last occurrence falls within the last year and that --at is a
// time the local clock shows. False after a misuse, which it tells on err.
bool settletimes(request& asked, const std::optional<clockreading>& clock, std::ostream& err);

// Returns the category that selects the batch, as the session's display takes it.
int categoryof(const batchfacts& batch);

#endif
