// A batch's built-in week as an iCalendar file (RFC 5545) that calendar programs import.
#ifndef TIMETABLE_CALENDAR_H
#define TIMETABLE_CALENDAR_H

#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

// A day of the Gregorian calendar.
struct civildate {
    int year;
    int month; // 1 to 12
    int day;   // 1 to the month's length
};

// The years that an iCalendar file writes, with four digits; every date that an export stands for,
// its last occurrence included, falls within them.
constexpr int firstyear = 1;
constexpr int lastyear = 9999;

// The number of weeks that an export repeats the week, and the default, a term.
constexpr int fewestweeks = 1;
constexpr int mostweeks = 53;
constexpr int termweeks = 15;

// Returns the date that text writes as YYYY-MM-DD, or nothing for a malformed date, one that does
// not exist, or one outside the years above.
std::optional<civildate> parsedate(std::string_view text);

// Returns the date as YYYY-MM-DD.
std::string datetext(civildate date);

// Returns the last date that an export of this many weeks may start on, so that its last
// occurrence still falls within the last year.
civildate lateststart(int weeks);

// True when the first date does not come after the second.
bool notafter(civildate first, civildate second);

// Returns the count of weeks that text writes as a whole number within the bounds above, or
// nothing.
std::optional<int> parseweeks(std::string_view text);

// Writes one content line, folded into lines of at most 75 octets, each fold a line end and a
// blank, and ends it with CRLF; a fold never splits the bytes of one UTF-8 character.
void writecontentline(std::ostream& out, std::string_view line);

// Returns the text as an iCalendar text value writes it: backslash, semicolon and comma escaped, a
// line end (LF, CR or CRLF) written as \n, and every other control character but the tab left
// out, since a text value cannot hold one.
std::string icstext(std::string_view text);

// Writes the built-in week of batch 1 to 4 (nothing for another) as an iCalendar file: one event
// for each slot that holds an entry, at the slot's times on the first such weekday on or after
// from, repeated weekly for the count of weeks; stamped with the time given.
void writeics(int batch, civildate from, int weeks, std::time_t stamp, std::ostream& out);

#endif
