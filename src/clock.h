// The clock as the options need it: the current time, checked to fall within the program's years,
// its local date, an export's stamp, and the instants at which the local clock shows a minute.
#ifndef TIMETABLE_CLOCK_H
#define TIMETABLE_CLOCK_H

#include <ctime>
#include <optional>
#include <ostream>
#include <vector>

#include "dates.h"

static_assert(sizeof(std::time_t) >= 8,
              "the instants to the year 9999 need a 64-bit time_t: build with the C library's "
              "64-bit time (_TIME_BITS=64 with _FILE_OFFSET_BITS=64), as CMakeLists.txt asks");

// The environment variable that gives an export's stamp in place of the clock, as a build's
// timestamp.
constexpr const char* epochname = "SOURCE_DATE_EPOCH";

// A reading of the clock: the current time, and its date in the local time zone.
struct clockreading {
    std::time_t now;
    date today;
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

// Returns the first instant at which the local clock shows the minute or a later one: the instant
// of the jump, for a minute in a gap; nothing where the zone shows none near it.
std::optional<std::time_t> firstinstantfrom(const localminute& minute);

#endif
