// The program's exit statuses, and the messages it writes to standard error.
#ifndef TIMETABLE_MESSAGES_H
#define TIMETABLE_MESSAGES_H

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

// The environment variable that supplies the administrator's access code, and the code's length,
// which the sign-in checks and the help and the messages write.
constexpr const char* settingname = "TIMETABLE_ADMIN";
constexpr std::size_t adminlength = 6;

// Exit statuses of the program.
constexpr int exitdone = 0;
constexpr int exitfailed = 1; // standard output or input failed, or the clock could not be read
constexpr int exitmisuse = 2; // an argument or a setting that the program cannot take

namespace messages {

// Every message begins with the program's name.
#define TIMETABLE_MESSAGE(text) "timetable: " text // NOLINT(cppcoreguidelines-macro-usage)

constexpr std::string_view cannotwrite = TIMETABLE_MESSAGE("cannot write to standard output");
// The system's text for the error follows.
constexpr std::string_view cannotread = TIMETABLE_MESSAGE("cannot read standard input: ");
constexpr std::string_view badsetting =
    TIMETABLE_MESSAGE("TIMETABLE_ADMIN must be exactly six lowercase letters a to z");
constexpr std::string_view badepoch = TIMETABLE_MESSAGE(
    "SOURCE_DATE_EPOCH must be a whole number of seconds from 1970 to the end of 9999");
constexpr std::string_view clockunreadable = TIMETABLE_MESSAGE("cannot read the clock");
constexpr std::string_view clocktooearly = TIMETABLE_MESSAGE("the clock is set before 1970");
constexpr std::string_view clocktoolateutc =
    TIMETABLE_MESSAGE("the clock is set past the year 9999 in UTC");
constexpr std::string_view clocktoolatelocal =
    TIMETABLE_MESSAGE("the clock is set past the year 9999 in the local time zone");
// A misuse of the arguments: the message's own text follows, then the usage on a line of its own.
constexpr std::string_view misuse = TIMETABLE_MESSAGE("");

#undef TIMETABLE_MESSAGE

} // namespace messages

// Writes the message and a line end on err in one write, so that a message never stands torn
// among another process's lines on a terminal or a log they share: standard error takes what it
// is given at once, unbuffered.
inline void tell(std::ostream& err, std::string_view message)
{
    std::string line(message);
    line += '\n';
    err.write(line.data(), static_cast<std::streamsize>(line.size()));
    err.flush();
}

#endif
