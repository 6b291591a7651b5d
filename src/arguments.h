// The program's arguments: --help, --version, a batch's week with --week, the week as an
// iCalendar file with --ics, a day's classes with --day, the next class with --next; the refusal
// of any other.
#ifndef TIMETABLE_ARGUMENTS_H
#define TIMETABLE_ARGUMENTS_H

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "calendar.h"

// What the arguments ask for.
enum class action { help, version, week, ics, day, next };

struct request {
    action what = action::help;
    int batch = 0;            // 1 to 4, for the options that name a batch
    std::optional<date> from; // the export's start date; today when not given
    int weeks = termweeks;
    std::optional<date> on; // the day whose classes --day writes; today when not given
};

// True when the request needs the clock: an export's stamp and start, or today and now.
bool needsclock(const request& asked);

// Returns the usage line, made from the table of options.
std::string usage();

// Returns the usage and the short help that --help writes, each line ended.
std::string help();

// Returns the argument as a refusal shows it: printable text as it is, and each control byte, DEL,
// control character of the second range, and byte of no well-formed UTF-8 character as a
// backslash and three octal digits, so that no argument can reach the terminal as a control
// sequence.
std::string visible(std::string_view argument);

// Returns the batch, 1 to 4, that a batch name D1 to D4 or a roll number of nine characters
// places the student in, as the sign-in does; or nothing.
std::optional<int> batchnamed(std::string_view name);

// Reads the program's arguments, of which there is at least one, in order: the first --help or
// --version is answered, and nothing after it is read. After a misuse, which it tells on err with
// the usage, it returns nothing.
std::optional<request> readarguments(const std::vector<std::string_view>& arguments,
                                     std::ostream& err);

// For an export, puts its start into the request, today when none was given, and checks that its
// last occurrence falls within the last year; false after a misuse, which it tells on err.
bool settlestart(request& asked, const clockreading& now, std::ostream& err);

#endif
