// A batch's built-in week as an iCalendar file (RFC 5545) that calendar programs import.
#ifndef TIMETABLE_ICALENDAR_H
#define TIMETABLE_ICALENDAR_H

#include <ctime>
#include <ostream>
#include <string>
#include <string_view>

#include "batches.h"
#include "dates.h"

// Writes one content line, folded into lines of at most 75 octets, each fold a line end and a
// blank, and ends it with CRLF; a fold never splits the bytes of one UTF-8 character.
void writecontentline(std::ostream& out, std::string_view line);

// Returns the text as an iCalendar text value writes it: backslash, semicolon and comma escaped, a
// line end (LF, CR or CRLF) written as \n, and every other control character but the tab left
// out, since a text value cannot hold one.
std::string icstext(std::string_view text);

// Writes the batch's built-in week as an iCalendar file: one event for each slot that holds an
// entry, at the slot's times on the first such weekday on or after from, repeated weekly for the
// count of weeks; stamped with the time given. Each event's UID names the batch, the day, the slot
// and the start date, so that exports of other terms stay apart in a calendar, and a second import
// of the same export replaces the first.
void writeics(const batchfacts& batch, date from, int weeks, std::time_t stamp, std::ostream& out);

#endif
