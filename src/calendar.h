// The dates of the program: the clock and today's date, the export's start and length, and a
// batch's built-in week as an iCalendar file (RFC 5545) that calendar programs import.
#ifndef TIMETABLE_CALENDAR_H
#define TIMETABLE_CALENDAR_H

#include <chrono>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "timetabledata.h"

// A day of the Gregorian calendar.
using date = std::chrono::year_month_day;

// The years that an iCalendar file writes, with four digits; every date that an export stands for,
// its last occurrence included, falls within them.
constexpr std::chrono::year firstyear{1};
constexpr std::chrono::year lastyear{9999};

// The last year that the clock, or SOURCE_DATE_EPOCH in its place, may stand in.
constexpr std::chrono::year lastclockyear{9998};

// The number of weeks that an export repeats the week, and the default, a term.
constexpr int fewestweeks = 1;
constexpr int mostweeks = 53;
constexpr int termweeks = 15;

// The environment variable that stands for the clock of an export.
constexpr const char* epochname = "SOURCE_DATE_EPOCH";

// Returns the date that text writes as YYYY-MM-DD, or nothing for a malformed date, one that does
// not exist, or one outside the years above.
std::optional<date> parsedate(std::string_view text);

// Returns the date as YYYY-MM-DD.
std::string datetext(date day);

// Returns the last date that an export of this many weeks may start on, so that its last
// occurrence still falls within the last year.
date lateststart(int weeks);

// Returns the count of weeks that text writes as a whole number within the bounds above, without
// a sign, or nothing.
std::optional<int> parseweeks(std::string_view text);

// The clock as the options need it: the time an export is stamped with, and the local date and
// minute of the day of that time.
struct clockreading {
    std::time_t stamp = 0;
    date today{};
    int minute = 0; // since midnight
};

// Returns the clock that the setting of SOURCE_DATE_EPOCH gives (nullptr: none), or else the
// current time now, which may be unreadable; with the date of that time in the local time zone.
// A malformed setting, or a clock that cannot be read, stands before 1970 or past the last year,
// is told on err, and nothing is returned.
std::optional<clockreading> clockfrom(const char* epoch, std::time_t now, bool unreadable,
                                      std::ostream& err);

// Reads the clock, SOURCE_DATE_EPOCH and the time zone, as clockfrom takes them.
std::optional<clockreading> readclock(std::ostream& err);

// Writes one content line, folded into lines of at most 75 octets, each fold a line end and a
// blank, and ends it with CRLF; a fold never splits the bytes of one UTF-8 character.
void writecontentline(std::ostream& out, std::string_view line);

// Returns the text as an iCalendar text value writes it: backslash, semicolon and comma escaped, a
// line end (LF, CR or CRLF) written as \n, and every other control character but the tab left
// out, since a text value cannot hold one.
std::string icstext(std::string_view text);

// The weekday of the date: 0 for Monday, as the rows of a timetable run, to 6 for Sunday.
int dayofweek(date day);

// Returns the weekday's name as a date line writes it, with a capital: "Thursday".
std::string dayname(int dayofweek);

// A class of a timetable: its day of the week, its slot, and its entry without the blanks around
// it.
struct lesson {
    int day = 0;
    int slot = 0;
    std::string_view entry;
};

// Returns the classes of the weekday in the timetable, in the order of their slots; their entries
// are views into the timetable.
std::vector<lesson> classesof(const timetablegrid& grid, int dayofweek);

// The class under way at a moment, or the next to start: its date, and whether it has begun.
struct comingclass {
    lesson what;
    date on{};
    bool begun = false;
};

// Returns the class of the timetable under way at the minute of the day's date, or else the next
// one to start, in this week or the next; nothing for a week without a class. A class that ends at
// that minute is over, and one that starts at it is under way.
std::optional<comingclass> nextclass(const timetablegrid& grid, date today, int minute);

// Writes the date's classes of batch 1 to 4: a line with the day and the date, then a line a class,
// its slot's times as the header row writes them and its entry, a tab between; or a line that
// says there are none.
void writeday(int batch, date day, std::ostream& out);

// Writes the class of batch 1 to 4 under way at the clock's minute, or the next one: whether it
// has begun, its day and date, its times and its entry, a tab between each; or a line that says
// that its week has no class.
void writenext(int batch, const clockreading& now, std::ostream& out);

// Writes the line of writenext for the class found, or for none.
void writecoming(const std::optional<comingclass>& coming, std::ostream& out);

// Writes the built-in week of batch 1 to 4 (nothing for another) as an iCalendar file: one event
// for each slot that holds an entry, at the slot's times on the first such weekday on or after
// from, repeated weekly for the count of weeks; stamped with the time given.
void writeics(int batch, date from, int weeks, std::time_t stamp, std::ostream& out);

#endif
