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

// The years that the program's dates stand in: an iCalendar file writes them with four digits.
// Every date that an answer names, an export's last occurrence, the clock's date in UTC and in the
// local time zone, and the dates of --date, --from and --at, falls within them.
constexpr std::chrono::year firstyear{1};
constexpr std::chrono::year lastyear{9999};

// The first year that the clock and --at may stand in.
constexpr std::chrono::year firstclockyear{1970};

// The number of weeks that an export repeats the week, and the default, a term.
constexpr int fewestweeks = 1;
constexpr int mostweeks = 53;
constexpr int termweeks = 15;

// The environment variable that gives an export's stamp in place of the clock, as a build's
// timestamp.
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

// A minute of the local clock: a date and a time of day.
struct localminute {
    date day{};
    clocktime time{0, 0};
};

// Returns the local minute that text writes as YYYY-MM-DDTHH:MM, on a 24-hour clock, in the years
// of the clock; or nothing.
std::optional<localminute> parselocalminute(std::string_view text);

// Returns the local minute as YYYY-MM-DDTHH:MM.
std::string minutetext(const localminute& minute);

// The clock as the options need it: the time an export is stamped with, the current time, and the
// local date of that time.
struct clockreading {
    std::time_t stamp = 0;
    std::time_t now = 0;
    date today{};
};

// Returns the reading of the current time now, which may be unreadable, with its date in the local
// time zone; a clock that cannot be read, or that stands before 1970 or past the last year in UTC
// or in the local time zone, is told on err, and nothing is returned.
std::optional<clockreading> clockfrom(std::time_t now, bool unreadable, std::ostream& err);

// Reads the clock and the time zone, as clockfrom takes them.
std::optional<clockreading> readclock(std::ostream& err);

// Returns the stamp that the setting of SOURCE_DATE_EPOCH gives, a whole number of seconds since
// 1970 within the last year in UTC; a malformed one is told on err, and nothing is returned.
std::optional<std::time_t> epochstamp(const char* epoch, std::ostream& err);

// Returns the instants at which the local clock shows the minute of the date, in order: none in a
// gap of the time zone, two in an hour that it shows twice. They are found from the zone's own
// answers around the minute, whatever its rules.
std::vector<std::time_t> instantsof(const localminute& minute);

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

// Returns the class of the timetable under way at the instant, or else the next one to start, in
// the week from the date, the instant's local date; nothing for a week without a class that the
// local clock shows. A class is under way from the first instant its start is shown to the last
// its end is: one that ends at the instant is over, one that starts at it is under way, and where
// two are under way, the one that started first is named.
std::optional<comingclass> nextclass(const timetablegrid& grid, date today, std::time_t now);

// Returns a slot's times as HH:MM-HH:MM on a 24-hour clock, two digits each.
std::string slottimes(const slotfacts& slot);

// Writes the date's classes of batch 1 to 4: a line with the day and the date, then a line a class,
// its slot's times and its entry, a tab between; or a line that says there are none.
void writeday(int batch, date day, std::ostream& out);

// Writes the line of the class found: whether it has begun, its day and date, its times and its
// entry, a tab between each; or a line that says that its week has no class.
void writecoming(const std::optional<comingclass>& coming, std::ostream& out);

// Writes the built-in week of batch 1 to 4 (nothing for another) as an iCalendar file: one event
// for each slot that holds an entry, at the slot's times on the first such weekday on or after
// from, repeated weekly for the count of weeks; stamped with the time given. Each event's UID
// names the batch, the day, the slot and the start date, so that exports of other terms stay
// apart in a calendar, and a second import of the same export replaces the first.
void writeics(int batch, date from, int weeks, std::time_t stamp, std::ostream& out);

#endif
