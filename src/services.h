// The services of the menu beside the full display: the courses, the subject search, the edit.
#ifndef TIMETABLE_SERVICES_H
#define TIMETABLE_SERVICES_H

#include <ostream>

#include "console.h"

// Writes the category's batch line, the heading and the batch's seven courses.
void currentcourses(int category, std::ostream& out);

// Asks for a subject and writes the day and time of every cell that begins with its first
// character.
void subjectwise(int category, inputstream& in, std::ostream& out);

// Changes one cell of a timetable as the administrator chooses it, batch, day and slot, then shows
// that timetable. Only the administrator's category reaches it.
void edittimetable(int category, inputstream& in, std::ostream& out);

#endif
