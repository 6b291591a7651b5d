// The program's arguments, read as getopt_long reads them: --help and --version, a batch's week
// with --week, as a table with --grid, as an iCalendar file with --ics, its courses with
// --courses, the classes that hold a text with --find, days' classes with --day, the next class
// with --next, the values that go with them, --json, and the refusal of any other; and the usage
// and the help.
#ifndef TIMETABLE_ARGUMENTS_H
#define TIMETABLE_ARGUMENTS_H

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "batches.h"
#include "clock.h"
#include "dates.h"

// What the arguments ask the program to write, each answer asked for by one option of the table.
enum class answer { help, version, week, grid, ics, courses, find, day, next };
constexpr answer lastanswer = answer::next;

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
};

// Returns the usage line, made from the table of options.
std::string usage();

// Returns the usage and the short help that --help writes, each line ended.
std::string help();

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

// Tells a misuse on err, with the usage after it; returns nothing, as a refused request.
std::nullopt_t misuse(std::ostream& err, const std::string& message);

#endif
