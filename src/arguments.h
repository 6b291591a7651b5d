// The program's arguments: --help and --version, and the refusal of any other.
#ifndef TIMETABLE_ARGUMENTS_H
#define TIMETABLE_ARGUMENTS_H

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Returns the argument as a refusal shows it: printable text as it is, and each control byte, DEL
// and control character of the second range in UTF-8 as a backslash and three octal digits, so
// that no argument can reach the terminal as a control sequence.
std::string visible(std::string_view argument);

// Answers the program's arguments, of which there is at least one, and returns the exit status:
// the usage and a short help for --help, the version for --version, and for any other argument a
// message and the usage on err.
int answerarguments(const std::vector<std::string_view>& arguments, std::ostream& out,
                    std::ostream& err);

#endif
