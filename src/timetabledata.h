// The four batch timetables: their cells and built-in entries, the views that the menu shows and
// searches, the roll-number prefix lists, and the full display.
#ifndef TIMETABLE_TIMETABLEDATA_H
#define TIMETABLE_TIMETABLEDATA_H

#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "fixedtext.h"
#include "week.h"

class consolewriter;

constexpr int rowcount = 1 + daycount;         // the header row and the seven days
constexpr int columncount = 1 + slotcount + 1; // the day label, the slots and an empty column
constexpr std::size_t cellsize = 20;           // a cell's text and its terminator
constexpr std::size_t celltextmax = cellsize - 1;
constexpr int firstdayrow = 1;
constexpr int firstslotcolumn = 1;

// The text of the header row's first cell.
constexpr std::string_view timelabel = "Time";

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

    // Returns the search's answer for the character: the places of the cells that begin with it.
    [[nodiscard]] constexpr std::string_view placesof(char key) const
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

// Each batch's built-in entries in the slots from 8:30 to 18:00.
inline constexpr batchslots entriesa = {
    {"", " CH 117 ", " CH 117 ", "CH 117", "", "MA 105", "CH", ""},       // Monday
    {"", "", "", "", "PH 107", "C S 101 ", "CH", ""},                     // Tuesday
    {"", "", "", "", "MA TUT", "PH TUT", "CH TUT", ""},                   // Wednesday
    {"", " ME 119 ", " ME 119 ", "ME 119", "MA 105", "CH", "PH 107", ""}, // Thurday
    {"", "", "", "", "PH 107", "CS 101", "", ""},                         // Friday
    {"", "", "", "", "", "", "", ""},                                     // Saturday
    {"", "", "", "", "", "", "", ""},                                     // Sunday
};

inline constexpr batchslots entriesb = {
    {"", "PH 117", "PH 117", "PH 117", "MA 105", "CH", "", ""}, // Monday
    {"", "", "", "", "PH 107", "BB 101", "", ""},               // Tuesday
    {"", "", "", "", "MA TUT", "CH TUT", "PH TUT", ""},         // Wednesday
    {"", "ME 113", "ME 113", "ME 113", "MA 105", "CH", "", ""}, // Thurday
    {"", "", "", "", "PH 107", "BB 101", "", ""},               // Friday
    {"", "", "", "", "", "", "", ""},                           // Saturday
    {"", "", "", "", "", "", "", ""},                           // Sunday
};

inline constexpr batchslots entriesc = {
    {"MA 105", "CH", "MA TUT", "PH 107", "CH TUT", "ME 119", "ME 119", ""}, // Monday
    {"", "MA 105", "CH", "PH TUT", "ME 119", "ME 119", "ME 119", ""},       // Tuesday
    {"", "", "CS 101", "CS 101", "CH 117", "CH 117", "CH 117", ""},         // Wednesday
    {"", "MA 105", "PH 107", "CH 107", "", "", "", ""},                     // Thurday
    {"", "", "CS 101", "CS 101", "", "", "", ""},                           // Friday
    {"", "", "", "", "", "", "", ""},                                       // Saturday
    {"", "", "", "", "", "", "", ""},                                       // Sunday
};

inline constexpr batchslots entriesd = {
    {"MA 105", "CH", "MA TUT", "PH 107", "", "CH TUT", "", ""},       // Monday
    {"", "MA 105", "CH", "PH TUT", "ME 113", "ME 113", "ME 113", ""}, // Tuesday
    {"", "", "BB 101", "BB 101", "PH 117", "PH 117", "PH 117", ""},   // Wednesday
    {"", "PH 107", "MA 105", "CH", "BB TUT", "", "", ""},             // Thurday
    {"", "", "", "BB 101", "", "", "", ""},                           // Friday
    {"", "", "", "", "", "", "", ""},                                 // Saturday
    {"", "", "", "", "", "", "", ""},                                 // Sunday
};

// The built-in entries of batches D1 to D4, in the order of the categories that select them.
inline constexpr const batchslots* builtinentries[] = {&entriesa, &entriesb, &entriesc, &entriesd};
constexpr int timetablecount = static_cast<int>(std::size(builtinentries));

// The timetables of batches D1 to D4, as they stand in this run: made from the entries above at
// compile time, and changed only through changecell, which makes the changed timetable's view
// again: by the administrator's edit, or by a test that puts a cell back.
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

// Returns the view of the timetable that the category selects, 1 to 4 for D1 to D4, or nullptr for
// a category without one.
const timetableview* viewfor(int category);

// Writes the eight rows of the category's timetable, each row's cells run together; nothing for a
// category without one.
void fulltimetable(int category, consolewriter& out);

// Stores the text, of at most celltextmax characters, in the cell of the day and slot of the
// timetable that the category, 1 to 4, selects, and makes that timetable's view again.
void changecell(int category, int day, int slot, std::string_view text);

#endif
