// The console session: the sign-in by roll number and the menu loop.
#ifndef TIMETABLE_SESSION_H
#define TIMETABLE_SESSION_H

#include <cstddef>
#include <istream>
#include <ostream>
#include <string_view>
#include <vector>

constexpr std::size_t rollentrylength = 9;
constexpr std::size_t adminlength = 6;

// Exit statuses of the program.
constexpr int exitdone = 0;
constexpr int exitfailed = 1; // standard output could not be written, or standard input read
constexpr int exitbadsetting = 2;
constexpr int exitmisuse = 2; // an argument the program does not take

// True when the text can serve as the administrator's access code: six lowercase letters a to z.
bool validadmincode(std::string_view code);

// Returns the category that a roll entry signs in to; ADMIN is empty when there is no
// administrator.
int categoryfor(const char (&entry)[rollentrylength], std::string_view ADMIN);

// Answers the program's arguments, of which there is at least one, and returns the exit status:
// the usage and a short help for --help, the version for --version, and for any other argument a
// message and the usage on err.
int answerarguments(const std::vector<std::string_view>& arguments, std::ostream& out,
                    std::ostream& err);

// Runs a whole session on the given streams and returns the exit status. adminsetting is the
// access code as supplied (nullptr when not supplied); a malformed one is refused on err. Once the
// setting is accepted, and before the first read, beforereading is called when it is given.
int runtimetable(std::istream& in, std::ostream& out, std::ostream& err, const char* adminsetting,
                 void (*beforereading)() = nullptr);

// Runs a whole session on the console's own buffers over these descriptors, as the program does.
int runconsole(int infd, int outfd, std::ostream& err, const char* adminsetting,
               void (*beforereading)() = nullptr);

#endif
