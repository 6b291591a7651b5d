// A request of the options: what it asks the program to write, the values that go with it, and
// every check of those values, as given and once the clock has settled what they leave to it.
#ifndef TIMETABLE_REQUEST_H
#define TIMETABLE_REQUEST_H

#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "clock.h"
#include "dates.h"

// What the arguments ask the program to write, each answer asked for by one option of the table.
enum class answer { help, version, week, grid, ics, courses, find, day, next };
constexpr answer lastanswer = answer::next;

// When a person's answers mark today on the terminal: where standard output is a terminal that
// can show it, never, or always.
enum class colorwhen { automatic, never, always };

// The names of colorwhen's values, as --color=WHEN takes them, in its order.
inline constexpr std::string_view colorwhennames[] = {"auto", "never", "always"};

// What the arguments ask for: the answer, and the values given; what the clock stands for, where
// nothing given does, is put in before the answer is written.
struct request {
    answer what = answer::help;
    int category = 0;              // the batch's, as the sign-in places it, for a batch's answer
    std::optional<date> from;      // the export's start: given, or today
    int weeks = termweeks;         // how many weeks the export repeats the week
    std::optional<date> day;       // the day whose classes --day writes: given, or today
    int days = fewestdays;         // how many days from it --day writes
    std::string_view text;         // what --find looks for
    std::optional<localminute> at; // the local time that --next answers for
    std::optional<clockreading> moment; // --next's now and its local date: --at's, or the clock's
    std::optional<std::time_t> stamp;   // the export's stamp: SOURCE_DATE_EPOCH's, or the clock's
    bool json = false;                  // the answer written as one JSON value, not as text
    colorwhen color = colorwhen::automatic; // when --grid, --day and --next mark today
    bool marked = false; // today marked: asked for, and, for auto, standard output can show it
};

// A value of a request as a check takes it: the value, or else the text of the misuse that
// refuses it, which the caller tells with the usage.
template <typename value>
struct checked {
    std::optional<value> taken;
    std::string misuse;
};

// Returns the batch, 1 to 4, that a batch name D1 to D4 in either case, blanks around it left out,
// or a roll number, places the student in, as the sign-in does: the roll number's bytes but
// blanks, wherever they stand, are its nine characters. Or nothing.
std::optional<int> batchnamed(std::string_view name);

// Returns the batch that the value of the option names, as batchnamed finds it.
checked<int> checkbatch(std::string_view value);

// Returns the date that the value of the option writes as YYYY-MM-DD, within the program's years.
checked<date> checkdate(std::string_view option, std::string_view value);

// Returns the local minute that the value of the option writes as YYYY-MM-DDTHH:MM, within the
// clock's years.
checked<localminute> checkminute(std::string_view option, std::string_view value);

// Returns the count that the value of the option writes, a whole number from fewest to most.
checked<int> checkcount(std::string_view option, std::string_view value, int fewest, int most);

// Returns the WHEN that the value of --color names, exactly and in lower case.
checked<colorwhen> checkcolor(std::string_view option, std::string_view value);

// True when the request's answer marks today: --grid, --day or --next as text, with --color
// always, or auto where standard output is a terminal, NO_COLOR is unset or empty and TERM names
// a terminal other than dumb. The environment's values are given as getenv answers them.
bool marksanswer(const request& asked, bool terminal, const char* nocolor, const char* term);

// Why a request could not be settled: its exit status, and the text of a misuse, which the caller
// tells with the usage; the text is empty where the failure was told on err already (the clock's,
// or a malformed SOURCE_DATE_EPOCH).
struct unsettled {
    int status;
    std::string misuse;
};

// Puts into the request what the clock and the time zone stand for where nothing given does. The
// clock is read only where the request needs it: an export's start, or its stamp where
// SOURCE_DATE_EPOCH is not set; --day's date; --next's now; today, where it is marked. Where the
// clock is read for the marks alone and cannot be, auto leaves the answer unmarked, and always
// fails as the clock fails. An export's stamp is SOURCE_DATE_EPOCH's where it is set, and --at's
// minute becomes the first instant that shows it. Checks that an export's last occurrence and a
// span of days fall within the last year and that --at is a time that the local clock shows.
// Returns why it could not, or nothing.
std::optional<unsettled> settletimes(request& asked, std::ostream& err);

#endif
