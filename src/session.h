// The console session: the sign-in by roll number and the menu loop.
#ifndef TIMETABLE_SESSION_H
#define TIMETABLE_SESSION_H

#include <cstddef>
#include <istream>
#include <ostream>
#include <string_view>

constexpr std::size_t rollentrylength = 9;
constexpr std::size_t adminlength = 6;

// Exit statuses of the program.
constexpr int exitdone = 0;
constexpr int exitfailed = 1; // standard output could not be written, or standard input read
constexpr int exitbadsetting = 2;

// True when the text can serve as the administrator's access code: six lowercase letters a to z.
bool validadmincode(std::string_view code);

// Returns the category that a roll entry signs in to; ADMIN is empty when there is no
// administrator.
int categoryfor(const char (&entry)[rollentrylength], std::string_view ADMIN);

// Runs a whole session on the given streams and returns the exit status. adminsetting is the
// access code as supplied (nullptr when not supplied); a malformed one is refused on err.
int runtimetable(std::istream& in, std::ostream& out, std::ostream& err, const char* adminsetting);

// Runs a whole session on the console's own buffers over these descriptors, as the program does.
int runconsole(int infd, int outfd, std::ostream& err, const char* adminsetting);

#endif
