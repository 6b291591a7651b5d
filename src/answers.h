// The answers of the options that read a batch's built-in entries: its week as a table, its
// course list, the classes whose entry holds a text, a day's classes or several days', and the
// class under way or the next one.
#ifndef TIMETABLE_ANSWERS_H
#define TIMETABLE_ANSWERS_H

#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "batches.h"
#include "dates.h"

// Writes the text and a line end on the stream of an answer.
inline void writeline(std::ostream& out, std::string_view text = {})
{
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.put('\n');
}

// A class of a week: the row of its day, its slot, and its entry without the blanks around it.
struct lesson {
    int day = 0;
    int slot = 0;
    std::string_view entry;
};

// Returns the classes of the row's day in the entries, in the order of their slots; their entries
// are views into the entries, which a batch's row keeps for the whole run.
std::vector<lesson> classesof(const batchslots& entries, int day);

// Returns the classes of the entries on the date, as classesof finds them for its weekday, but for
// a class whose start the local clock never shows that day (a day or an hour that the time zone
// skips), which does not take place.
std::vector<lesson> classeson(const batchslots& entries, date day);

// Returns the name of the row's day as a date line writes it, with a capital: "Thursday".
std::string dayname(int day);

// The class under way at a moment, or the next to start: its date, and whether it has begun.
struct comingclass {
    lesson what;
    date on{};
    bool begun = false;
};

// Returns the class of the entries under way at the instant, or else the next one to start, in
// the week from the date, the instant's local date; nothing for a week without a class that the
// local clock shows. A class is under way from the first instant its start is shown to the last
// its end is: one that ends at the instant is over, one that starts at it is under way, and where
// two are under way, the one that started first is named. A class whose start the clock skips is
// not named; one whose end it skips ends as the clock jumps.
std::optional<comingclass> nextclass(const batchslots& entries, date today, std::time_t now);

// The sequences around a text marked on a terminal: reverse video, and its end, as cal writes
// them.
constexpr std::string_view markstart = "\x1b[7m";
constexpr std::string_view markend = "\x1b[27m";

// What a person's answer marks on a terminal: today, and the slot of the class under way today,
// or else of the next one to start today (none where no class is left today). Nothing is marked
// where today is empty.
struct todaymarks {
    std::optional<date> today;
    std::optional<int> slot;
};

// Returns the marks of the entries at the instant, whose local date is today: the class is the one
// that nextclass finds, where it falls today.
todaymarks marksof(const batchslots& entries, date today, std::time_t now);

// Returns a time of day as HH:MM on a 24-hour clock, two digits each.
std::string timeofday(clocktime time);

// Returns a slot's times as HH:MM-HH:MM on a 24-hour clock, two digits each.
std::string slottimes(const slotfacts& slot);

// Writes the date's classes of the batch: a line with the day and the date, then a line a class,
// its slot's times and its entry, a tab between; or a line that says there are none. On the marks'
// today, the line of their slot is marked.
void writeday(const batchfacts& batch, date day, std::ostream& out, const todaymarks& marks = {});

// Writes the classes of count days of the batch from the date on, each day as writeday writes it,
// an empty line between two days.
void writedays(const batchfacts& batch, date from, int count, std::ostream& out,
               const todaymarks& marks = {});

// Writes the batch's course list, one course a line.
void writecourses(const batchfacts& batch, std::ostream& out);

// True for the blanks that --find's matching leaves out: space and tab.
constexpr bool isfindblank(char ch)
{
    return ch == ' ' || ch == '\t';
}

// Returns the classes of the entries whose entry holds the text, in either case, once the blanks
// inside both are taken out ("CS 101" and "cs101" find "C S 101"), in the order of the week.
std::vector<lesson> foundclasses(const batchslots& entries, std::string_view text);

// Writes every class of the batch's week whose entry holds the text, in either case, once the
// blanks inside both are taken out ("CS 101" and "cs101" find "C S 101"): its weekday, its times
// and its entry as it stands, a tab between, in the order of the week; or a line that says there
// are none.
void writefound(const batchfacts& batch, std::string_view text, std::ostream& out);

// Writes the week of the entries as a table: a line of the days' names, then a line a slot, its
// times first, each day's entry in that day's column. Only the days and the slots that hold a
// class are shown; each column is as wide as the widest name or entry, two blanks between, and no
// line ends in a blank. A week without any class is a line that says there are none. The marks'
// today is marked in the line of the days' names and their slot's cell in its column, the name's
// or the entry's text alone, so that the columns stand where they do unmarked.
void writegrid(const batchslots& entries, std::ostream& out, const todaymarks& marks = {});

// Writes the line of the class found: whether it has begun, its day and date, its times and its
// entry, a tab between each; or a line that says that its week has no class. Marked, a class under
// way has its line marked.
void writenextclass(const std::optional<comingclass>& coming, std::ostream& out,
                    bool marked = false);

#endif
