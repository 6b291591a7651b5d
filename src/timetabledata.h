// The four batch timetables, the roll-number prefix lists and the full display; and the tables of
// the days, the slots and the batches, each fact of which is written once, here.
#ifndef TIMETABLE_TIMETABLEDATA_H
#define TIMETABLE_TIMETABLEDATA_H

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <span>
#include <string_view>

#include "console.h"
#include "fixedtext.h"

// A day of the week: the label of its row in a timetable ("Thurday" is the program's own
// spelling), the code that the edit takes for it, its name, in lower case, in the edit's list and
// in the export's event names, and the weekday it is.
struct dayfacts {
    std::string_view label;
    std::string_view code;
    std::string_view name;
    std::chrono::weekday weekday;
};

// The rows of a timetable after its header row, from Monday.
inline constexpr dayfacts days[] = {
    {"Monday", "1", "monday", std::chrono::Monday},
    {"Tuesday", "2", "tuesday", std::chrono::Tuesday},
    {"Wednesday", "3", "wednesday", std::chrono::Wednesday},
    {"Thurday", "4", "thursday", std::chrono::Thursday},
    {"Friday", "5", "friday", std::chrono::Friday},
    {"Saturday", "6", "saturday", std::chrono::Saturday},
    {"Sunday", "7", "sunday", std::chrono::Sunday},
};
constexpr int daycount = static_cast<int>(std::size(days));

// True when the rows are the seven weekdays, each once, in the order of the week from Monday.
template <std::size_t count>
constexpr bool weekdaysinorder(const dayfacts (&table)[count])
{
    constexpr unsigned weekdays = 7;
    if (count != weekdays)
        return false;
    for (std::size_t row = 0; row < count; ++row)
        if (table[row].weekday != std::chrono::Monday + std::chrono::days(row))
            return false;
    return true;
}
static_assert(weekdaysinorder(days), "the day rows are the seven weekdays, each once, from Monday");

// Returns the row of the day table that is the weekday.
constexpr int dayrow(std::chrono::weekday weekday)
{
    for (int row = 0; row < daycount; ++row)
        if (days[row].weekday == weekday)
            return row;
    return 0; // every weekday has its row, as the check above holds
}

// A time of day.
struct clocktime {
    int hour;
    int minute;
};

constexpr int minutesperhour = 60;

// Returns the minutes from midnight to the time.
constexpr int minutesof(clocktime time)
{
    return time.hour * minutesperhour + time.minute;
}

// A slot of the day: the code that the edit takes for it, its start and end, its text in the
// header row, and its times as the edit's list writes them, on a 12-hour clock.
struct slotfacts {
    std::string_view code;
    clocktime start;
    clocktime end;
    std::string_view header;
    std::string_view edittimes;
};

// The columns of a timetable after its day label, from the first class of the day.
inline constexpr slotfacts slots[] = {
    {"A", {8, 30}, {9, 30}, "8:30-9:30", "8:30-9:30"},
    {"B", {9, 30}, {10, 30}, "9:30-10:30", "9:30-10:30"},
    {"C", {10, 30}, {11, 30}, "10:30-11:30", "10:30-11:30"},
    {"D", {11, 30}, {12, 30}, "11:30-12:30", "11:30-12:30"},
    {"E", {14, 0}, {15, 0}, "14:00-15:00", "2:00-3:00"},
    {"F", {15, 0}, {16, 0}, "15:00-16:00", "3:00-4:00"},
    {"G", {16, 0}, {17, 0}, "16:00-17:00", "4:00-5:00"},
    {"H", {17, 0}, {18, 0}, "17:00-18:00", "5:00-6:00"},
};
constexpr int slotcount = static_cast<int>(std::size(slots));

// True when text writes the time as H:MM, the hour on a 24-hour clock or, with twelvehour, on a
// 12-hour one, without a leading zero.
constexpr bool writestime(std::string_view text, clocktime time, bool twelvehour)
{
    constexpr int noon = 12;
    const int hour = twelvehour && time.hour > noon ? time.hour - noon : time.hour;
    const char minutes[] = {static_cast<char>('0' + time.minute / 10),
                            static_cast<char>('0' + time.minute % 10)};
    const std::string_view tail(minutes, 2);
    if (hour >= 10)
        return text.size() == 5 && text[0] == '0' + hour / 10 && text[1] == '0' + hour % 10 &&
               text[2] == ':' && text.substr(3) == tail;
    return text.size() == 4 && text[0] == '0' + hour && text[1] == ':' && text.substr(2) == tail;
}

// True when the slot's header and edit texts write its start and end, joined by a dash, and it
// starts before it ends.
constexpr bool slotagrees(const slotfacts& slot)
{
    const auto writes = [&slot](std::string_view text, bool twelvehour) {
        const std::size_t dash = text.find('-');
        return dash != std::string_view::npos &&
               writestime(text.substr(0, dash), slot.start, twelvehour) &&
               writestime(text.substr(dash + 1), slot.end, twelvehour);
    };
    return minutesof(slot.start) < minutesof(slot.end) && writes(slot.header, false) &&
           writes(slot.edittimes, true);
}

// True when every slot agrees with its times, and each starts once the one before it has ended.
template <std::size_t count>
constexpr bool slotsagree(const slotfacts (&table)[count])
{
    for (std::size_t at = 0; at < count; ++at) {
        const clocktime previous = at == 0 ? clocktime{0, 0} : table[at - 1].end;
        if (!slotagrees(table[at]) || minutesof(table[at].start) < minutesof(previous))
            return false;
    }
    return true;
}
static_assert(slotsagree(slots), "a slot's texts write other times than its own");

constexpr int rowcount = 1 + daycount;         // the header row and the seven days
constexpr int columncount = 1 + slotcount + 1; // the day label, the slots and an empty column
constexpr std::size_t cellsize = 20;           // a cell's text and its terminator
constexpr std::size_t celltextmax = cellsize - 1;
constexpr int firstdayrow = 1;
constexpr int firstslotcolumn = 1;

// The text of the header row's first cell.
constexpr std::string_view timelabel = "Time";

// A run's category: 1 to 4 for batches D1 to D4, the administrator's, or one that selects nothing.
constexpr int administrator = 5;
constexpr int nocategory = 0;

using cell = char[cellsize];

struct timetablegrid {
    cell cells[rowcount][columncount];
};

// A batch's own entries, day by day, slot by slot.
using batchslots = std::string_view[daycount][slotcount];

// Returns the text of a row's first cell, which no edit changes: the header row's label, or the
// day's.
constexpr std::string_view rowlabel(int row)
{
    return row < firstdayrow ? timelabel : days[row - firstdayrow].label;
}

// Returns the text of a column's cell in the header row, which no edit changes: the header's
// label, a slot's times, or nothing in the empty column.
constexpr std::string_view columnhead(int column)
{
    if (column < firstslotcolumn)
        return timelabel;
    return column - firstslotcolumn < slotcount ? slots[column - firstslotcolumn].header : "";
}

// Returns a batch's whole timetable: the header row, and each day's label and slots. A text too
// long for its cell leaves the evaluation no constant, and so stops the compilation of a table
// made with it.
constexpr timetablegrid builtin(const batchslots& entries)
{
    timetablegrid grid{};
    const auto put = [&grid](int row, int column, std::string_view text) {
        if (text.size() > celltextmax)
            throw "a text too long for its cell";
        for (std::size_t at = 0; at < text.size(); ++at)
            grid.cells[row][column][at] = text[at];
    };
    for (int column = 0; column < columncount; ++column)
        put(0, column, columnhead(column));
    for (int day = 0; day < daycount; ++day) {
        put(firstdayrow + day, 0, rowlabel(firstdayrow + day));
        for (int slot = 0; slot < slotcount; ++slot)
            put(firstdayrow + day, firstslotcolumn + slot, entries[day][slot]);
    }
    return grid;
}

// Returns the text that a cell holds, up to its terminator.
constexpr std::string_view celltext(const cell& text)
{
    std::size_t size = 0;
    while (size < cellsize && text[size] != '\0')
        ++size;
    return {text, size};
}

// The most that a display holds: every cell's longest text, and a line end a row.
constexpr std::size_t displaymax = rowcount * (columncount * celltextmax + 1);

// Writes, for the search, the place of a cell: its row's label, a tab and its column's head. None
// of them changes with an edit.
template <typename text>
constexpr void writeplace(text& out, int row, int column)
{
    out.append(rowlabel(row));
    out.append("\t");
    out.append(columnhead(column));
}

// The length of all the cells' places together.
constexpr std::size_t placesmax = [] {
    textmeasure all;
    for (int row = 0; row < rowcount; ++row)
        for (int column = 0; column < columncount; ++column)
            writeplace(all, row, column);
    return all.size;
}();

constexpr int keycount = UCHAR_MAX + 1; // the characters that a search can be for

// A timetable as the menu shows and searches it: its rows, each row's cells run together and
// ended with a line end; and the search's answer for each character, the places of the cells
// that begin with it, row by row. The answers of all characters stand one after another in one
// text, each where its start and end say; a character that begins no cell has an empty one.
struct timetableview {
    fixedlines<displaymax, rowcount> rows;
    fixedtext<placesmax> places;
    std::uint16_t answerstart[keycount] = {};
    std::uint16_t answerend[keycount] = {};

    // Returns the search's answer for the character.
    [[nodiscard]] constexpr std::string_view answer(char key) const
    {
        const auto at = static_cast<unsigned char>(key);
        return places.view().substr(answerstart[at], answerend[at] - answerstart[at]);
    }
};
static_assert(placesmax <= UINT16_MAX, "an answer's start and end fit their fields");

// Returns the timetable's view.
constexpr timetableview viewof(const timetablegrid& grid)
{
    timetableview view{};
    for (const auto& row : grid.cells) {
        for (const cell& text : row)
            view.rows.append(celltext(text));
        view.rows.endline();
    }
    // Each character's answer is made at the first cell that begins with it.
    const auto leading = [&grid](int at) {
        return static_cast<unsigned char>(grid.cells[at / columncount][at % columncount][0]);
    };
    constexpr int cellcount = rowcount * columncount;
    for (int first = 0; first < cellcount; ++first) {
        const unsigned char key = leading(first);
        if (view.answerend[key] != 0) // made already: a place holds a tab at least
            continue;
        view.answerstart[key] = static_cast<std::uint16_t>(view.places.size);
        for (int at = first; at < cellcount; ++at)
            if (leading(at) == key)
                writeplace(view.places, at / columncount, at % columncount);
        view.answerend[key] = static_cast<std::uint16_t>(view.places.size);
    }
    return view;
}

// Each batch's entries in the slots from 8:30 to 18:00.
inline constexpr batchslots slotsa = {
    {"", " CH 117 ", " CH 117 ", "CH 117", "", "MA 105", "CH", ""},       // Monday
    {"", "", "", "", "PH 107", "C S 101 ", "CH", ""},                     // Tuesday
    {"", "", "", "", "MA TUT", "PH TUT", "CH TUT", ""},                   // Wednesday
    {"", " ME 119 ", " ME 119 ", "ME 119", "MA 105", "CH", "PH 107", ""}, // Thurday
    {"", "", "", "", "PH 107", "CS 101", "", ""},                         // Friday
    {"", "", "", "", "", "", "", ""},                                     // Saturday
    {"", "", "", "", "", "", "", ""},                                     // Sunday
};

inline constexpr batchslots slotsb = {
    {"", "PH 117", "PH 117", "PH 117", "MA 105", "CH", "", ""}, // Monday
    {"", "", "", "", "PH 107", "BB 101", "", ""},               // Tuesday
    {"", "", "", "", "MA TUT", "CH TUT", "PH TUT", ""},         // Wednesday
    {"", "ME 113", "ME 113", "ME 113", "MA 105", "CH", "", ""}, // Thurday
    {"", "", "", "", "PH 107", "BB 101", "", ""},               // Friday
    {"", "", "", "", "", "", "", ""},                           // Saturday
    {"", "", "", "", "", "", "", ""},                           // Sunday
};

inline constexpr batchslots slotsc = {
    {"MA 105", "CH", "MA TUT", "PH 107", "CH TUT", "ME 119", "ME 119", ""}, // Monday
    {"", "MA 105", "CH", "PH TUT", "ME 119", "ME 119", "ME 119", ""},       // Tuesday
    {"", "", "CS 101", "CS 101", "CH 117", "CH 117", "CH 117", ""},         // Wednesday
    {"", "MA 105", "PH 107", "CH 107", "", "", "", ""},                     // Thurday
    {"", "", "CS 101", "CS 101", "", "", "", ""},                           // Friday
    {"", "", "", "", "", "", "", ""},                                       // Saturday
    {"", "", "", "", "", "", "", ""},                                       // Sunday
};

inline constexpr batchslots slotsd = {
    {"MA 105", "CH", "MA TUT", "PH 107", "", "CH TUT", "", ""},       // Monday
    {"", "MA 105", "CH", "PH TUT", "ME 113", "ME 113", "ME 113", ""}, // Tuesday
    {"", "", "BB 101", "BB 101", "PH 117", "PH 117", "PH 117", ""},   // Wednesday
    {"", "PH 107", "MA 105", "CH", "BB TUT", "", "", ""},             // Thurday
    {"", "", "", "BB 101", "", "", "", ""},                           // Friday
    {"", "", "", "", "", "", "", ""},                                 // Saturday
    {"", "", "", "", "", "", "", ""},                                 // Sunday
};

// The timetables of batches D1 to D4, as they stand in this run: made from the entries above at
// compile time, and changed only by the administrator's edit, through changecell, which makes the
// changed timetable's view again.
extern timetablegrid a;
extern timetablegrid b;
extern timetablegrid c;
extern timetablegrid d;

constexpr std::size_t prefixlength = 5;
using rollprefixentry = char[prefixlength + 1];

// The characters that a student signs in with.
constexpr std::size_t rollentrylength = 9;

// The roll-number prefixes of batches D1 to D4, in the order they are compared.
inline constexpr rollprefixentry rollno1[] = {"14002", "14005"};
inline constexpr rollprefixentry rollno2[] = {"14001", "14011", "14D11", "14D17"};
inline constexpr rollprefixentry rollno3[] = {"14B03", "14010", "14026", "14D10", "14D26"};
inline constexpr rollprefixentry rollno4[] = {"14007", "14D07", "14004"};

constexpr std::size_t coursecount = 7;
using courselist = std::string_view[coursecount];

inline constexpr courselist coursesd1d3 = {
    "CS 101", "MA 105", "CH 117", "CH 107", "CH 105", "PH 107", "ME 119",
};
inline constexpr courselist coursesd2d4 = {
    "BB 101", "MA 105", "CH 117", "CH 107", "CH 105", "PH 107", "ME 113",
};

// A batch: its name, the code that the edit takes for it, the line that names it above its
// courses, its courses, the roll-number prefixes that place a student in it, its built-in
// entries, and its timetable as it stands in this run.
struct batchfacts {
    std::string_view name;
    std::string_view code;
    std::string_view line;
    const courselist& courses;
    std::span<const rollprefixentry> prefixes;
    const batchslots& entries;
    timetablegrid* grid;
};

// Batches D1 to D4, in the order their prefix lists are compared: batch n, which category n
// selects, is entry n - 1, and a later list's match overrides an earlier one's.
inline constexpr batchfacts batches[] = {
    {"D1", "1", "You are from D1 batch", coursesd1d3, rollno1, slotsa, &a},
    {"D2", "2", "You are from D2 batch", coursesd2d4, rollno2, slotsb, &b},
    {"D3", "3", "You are from D3 batch", coursesd1d3, rollno3, slotsc, &c},
    {"D4", "4", "You are from D4 batch", coursesd2d4, rollno4, slotsd, &d},
};
constexpr int batchcount = static_cast<int>(std::size(batches));

// True when each row's line names its own batch as the courses' heading writes it: "You are from
// D1 batch" for D1. The line is written out in the row, as the program writes it, and checked here.
template <typename row, std::size_t count>
constexpr bool linesnamebatches(const row (&rows)[count])
{
    constexpr std::string_view before = "You are from ";
    constexpr std::string_view after = " batch";
    return std::all_of(std::begin(rows), std::end(rows), [&](const row& each) {
        return each.line.size() == before.size() + each.name.size() + after.size() &&
               each.line.starts_with(before) && each.line.ends_with(after) &&
               each.line.substr(before.size(), each.name.size()) == each.name;
    });
}
static_assert(linesnamebatches(batches), "a batch's line names another batch");
static_assert(batchcount < administrator, "the administrator's category is no batch's");

// Returns the batch that the category selects, or nullptr for a category without one.
const batchfacts* batchfor(int category);

// Returns the category that a roll entry signs in to: the batch whose prefix list holds its first
// five characters, the last such list deciding, or the administrator's when the entry begins with
// the access code; ADMIN is empty when there is no administrator.
int categoryfor(const char (&entry)[rollentrylength], std::string_view ADMIN);

// Returns the timetable that the category selects, or nullptr for a category without one.
timetablegrid* timetablefor(int category);

// Returns the view of the timetable that the category selects, or nullptr for a category without
// one.
const timetableview* viewfor(int category);

// Writes the eight rows of the category's timetable, each row's cells run together.
void fulltimetable(int category, outputstream& out);

// Stores the text, of at most celltextmax characters, in the cell of the day and slot of the
// timetable that the category selects, and makes that timetable's view again.
void changecell(int category, int day, int slot, std::string_view text);

// Puts all four timetables back to their built-in contents and forgets their last displays.
void resettimetables();

#endif
