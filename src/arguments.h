// The program's arguments: --help, --version, a batch's week with --week, and the week as an
// iCalendar file with --ics; the refusal of any other.
#ifndef TIMETABLE_ARGUMENTS_H
#define TIMETABLE_ARGUMENTS_H

#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "calendar.h"

// What the arguments ask for.
enum class action { help, version, week, ics };

struct request {
    action what = action::help;
    int batch = 0;                 // 1 to 4, for --week and --ics
    std::optional<civildate> from; // the export's start date; today when not given
    int weeks = termweeks;
};

// The clock as an export needs it: the time it is stamped with, and the local date of that time.
struct clockreading {
    std::time_t stamp = 0;
    civildate today{};
};

// Returns the argument as a refusal shows it: printable text as it is, and each control byte, DEL
// and control character of the second range in UTF-8 as a backslash and three octal digits, so
// that no argument can reach the terminal as a control sequence.
std::string visible(std::string_view argument);

// Returns the batch, 1 to 4, that a batch name D1 to D4 or a roll number of nine characters
// places the student in, as the sign-in does; or nothing.
std::optional<int> batchnamed(std::string_view name);

// Reads the program's arguments, of which there is at least one; after a misuse, which it tells
// on err with the usage, it returns nothing.
std::optional<request> readarguments(const std::vector<std::string_view>& arguments,
                                     std::ostream& err);

// The last year that the clock, or SOURCE_DATE_EPOCH in its place, may stand in.
constexpr int lastclockyear = 9998;

// Returns the clock that the setting of SOURCE_DATE_EPOCH gives (nullptr: none), or else the
// current time now, which may be unreadable; with the date of that time in the local time zone.
// A malformed setting, or a clock that cannot be read, stands before 1970 or past the last year,
// is told on err, and nothing is returned.
std::optional<clockreading> clockfrom(const char* epoch, std::time_t now, bool unreadable,
                                      std::ostream& err);

// Reads the clock, SOURCE_DATE_EPOCH and the time zone, as clockfrom takes them.
std::optional<clockreading> readclock(std::ostream& err);

// For an export, puts its start into the request, today when none was given, and checks that its
// last occurrence falls within the last year; false after a misuse, which it tells on err.
bool settlestart(request& asked, const clockreading& now, std::ostream& err);

// Writes what the request asks for and returns the exit status: the usage and a short help, the
// version, the batch's week, or its iCalendar file; a failed write is told on err.
int answer(const request& asked, const clockreading& now, std::ostream& out, std::ostream& err);

#endif
