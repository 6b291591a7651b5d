// The answers of --grid, --courses, --find, --day and --next as JSON (RFC 8259), one value each,
// for a program to read: each class is an object of the same four fields wherever it stands.
#ifndef TIMETABLE_JSON_H
#define TIMETABLE_JSON_H

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "answers.h"
#include "batches.h"
#include "dates.h"

// Returns the text as a JSON string, quoted: a quotation mark, a backslash and each control
// character escaped, well-formed UTF-8 as it is, and each byte of no well-formed UTF-8 character
// as U+FFFD, the replacement character, so that the value is always valid.
std::string jsonstring(std::string_view text);

// Writes the batch's week: {"batch", "days"}, the seven weekdays from Monday, each a day object
// {"weekday", "classes"}.
void writejsongrid(const batchfacts& batch, std::ostream& out);

// Writes the batch's course list: {"batch", "courses"}, the courses as strings.
void writejsoncourses(const batchfacts& batch, std::ostream& out);

// Writes the batch's classes whose entry holds the text: {"batch", "classes"}.
void writejsonfound(const batchfacts& batch, std::string_view text, std::ostream& out);

// Writes count days of the batch from the date on: {"batch", "days"}, each a day object
// {"date", "weekday", "classes"}.
void writejsondays(const batchfacts& batch, date from, int count, std::ostream& out);

// Writes the class found: {"batch", "state", "date", "class"}, the state "now" or "next"; where no
// class is left, the state, the date and the class are null.
void writejsonnext(const batchfacts& batch, const std::optional<comingclass>& coming,
                   std::ostream& out);

#endif
