// The services of the menu beside the full display: the courses, the subject search, the edit.
#ifndef TIMETABLE_SERVICES_H
#define TIMETABLE_SERVICES_H

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "console.h"

constexpr std::size_t codefieldmax = 9; // a day, slot or batch code line keeps at most this much

// True when every row's code fits the field of a code line, so that each can be typed.
template <typename row, std::size_t count>
constexpr bool codesfit(const row (&rows)[count])
{
    return std::all_of(std::begin(rows), std::end(rows),
                       [](const row& each) { return each.code.size() <= codefieldmax; });
}

// Writes the category's batch line, the heading and the batch's seven courses.
void currentcourses(int category, consolewriter& out);

// Asks for a subject and writes the day and time of every cell that begins with its first
// character.
void subjectwise(int category, consolereader& in, consolewriter& out);

// Changes one cell of a timetable as the administrator chooses it, batch, day and slot, then shows
// that timetable. Only the administrator's category reaches it, so it does not read the category,
// which it takes as the menu's other services do.
void edittimetable(int category, consolereader& in, consolewriter& out);

#endif
