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

#include "request.h"

// Returns the usage line, made from the table of options.
std::string usage();

// Returns the usage and the short help that --help writes, each line ended.
std::string help();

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
