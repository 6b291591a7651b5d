// The console session: the sign-in by roll number and the menu loop.
#ifndef TIMETABLE_SESSION_H
#define TIMETABLE_SESSION_H

#include <optional>
#include <ostream>
#include <string_view>

#include "console.h"

// True when the text can serve as the administrator's access code: six lowercase letters a to z.
bool validadmincode(std::string_view code);

// Returns the administrator's access code from the setting as supplied (nullptr when not
// supplied): empty when there is no administrator, and nothing when the setting is malformed,
// which is then said on err without showing it.
std::optional<std::string_view> admincode(const char* setting, std::ostream& err);

// Runs a whole session on the reader and the writer given and returns the exit status; ADMIN is the
// accepted access code, empty when there is no administrator. A failed read of the input is told on
// err, with its error, as a failed write of the output is.
int runtimetable(consolereader& in, consolewriter& out, std::ostream& err, std::string_view ADMIN);

// Runs a whole session on the console's reader and writer over these descriptors, as the program
// does.
int runconsole(int infd, int outfd, std::ostream& err, std::string_view ADMIN);

#endif
