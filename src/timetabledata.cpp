// The four batch timetables, the roll-number prefix lists and the full display.
#include "timetabledata.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "console.h"

namespace {

// Rows 0 and the day labels are the same in every batch; "Thurday" is the program's own spelling.
constexpr timetablegrid builtina = {{
    {"Time", "8:30-9:30", "9:30-10:30", "10:30-11:30", "11:30-12:30", "14:00-15:00", "15:00-16:00",
     "16:00-17:00", "17:00-18:00", ""},
    {"Monday", "", " CH 117 ", " CH 117 ", "CH 117", "", "MA 105", "CH", "", ""},
    {"Tuesday", "", "", "", "", "PH 107", "C S 101 ", "CH", "", ""},
    {"Wednesday", "", "", "", "", "MA TUT", "PH TUT", "CH TUT", "", ""},
    {"Thurday", "", " ME 119 ", " ME 119 ", "ME 119", "MA 105", "CH", "PH 107", "", ""},
    {"Friday", "", "", "", "", "PH 107", "CS 101", "", "", ""},
    {"Saturday", "", "", "", "", "", "", "", "", ""},
    {"Sunday", "", "", "", "", "", "", "", "", ""},
}};

constexpr timetablegrid builtinb = {{
    {"Time", "8:30-9:30", "9:30-10:30", "10:30-11:30", "11:30-12:30", "14:00-15:00", "15:00-16:00",
     "16:00-17:00", "17:00-18:00", ""},
    {"Monday", "", "PH 117", "PH 117", "PH 117", "MA 105", "CH", "", "", ""},
    {"Tuesday", "", "", "", "", "PH 107", "BB 101", "", "", ""},
    {"Wednesday", "", "", "", "", "MA TUT", "CH TUT", "PH TUT", "", ""},
    {"Thurday", "", "ME 113", "ME 113", "ME 113", "MA 105", "CH", "", "", ""},
    {"Friday", "", "", "", "", "PH 107", "BB 101", "", "", ""},
    {"Saturday", "", "", "", "", "", "", "", "", ""},
    {"Sunday", "", "", "", "", "", "", "", "", ""},
}};

constexpr timetablegrid builtinc = {{
    {"Time", "8:30-9:30", "9:30-10:30", "10:30-11:30", "11:30-12:30", "14:00-15:00", "15:00-16:00",
     "16:00-17:00", "17:00-18:00", ""},
    {"Monday", "MA 105", "CH", "MA TUT", "PH 107", "CH TUT", "ME 119", "ME 119", "", ""},
    {"Tuesday", "", "MA 105", "CH", "PH TUT", "ME 119", "ME 119", "ME 119", "", ""},
    {"Wednesday", "", "", "CS 101", "CS 101", "CH 117", "CH 117", "CH 117", "", ""},
    {"Thurday", "", "MA 105", "PH 107", "CH 107", "", "", "", "", ""},
    {"Friday", "", "", "CS 101", "CS 101", "", "", "", "", ""},
    {"Saturday", "", "", "", "", "", "", "", "", ""},
    {"Sunday", "", "", "", "", "", "", "", "", ""},
}};

constexpr timetablegrid builtind = {{
    {"Time", "8:30-9:30", "9:30-10:30", "10:30-11:30", "11:30-12:30", "14:00-15:00", "15:00-16:00",
     "16:00-17:00", "17:00-18:00", ""},
    {"Monday", "MA 105", "CH", "MA TUT", "PH 107", "", "CH TUT", "", "", ""},
    {"Tuesday", "", "MA 105", "CH", "PH TUT", "ME 113", "ME 113", "ME 113", "", ""},
    {"Wednesday", "", "", "BB 101", "BB 101", "PH 117", "PH 117", "PH 117", "", ""},
    {"Thurday", "", "PH 107", "MA 105", "CH", "BB TUT", "", "", "", ""},
    {"Friday", "", "", "", "BB 101", "", "", "", "", ""},
    {"Saturday", "", "", "", "", "", "", "", "", ""},
    {"Sunday", "", "", "", "", "", "", "", "", ""},
}};

// A timetable as last displayed, with its rows' texts run together. Before the first display the
// copy is all zero, which no timetable is: its header row and day labels never change.
struct display {
    timetablegrid grid;
    std::string rows[rowcount];
};

display displays[batchcount] = {};

} // namespace

// Initialised from the built-in tables at compile time; no code runs to fill them.
timetablegrid a = builtina;
timetablegrid b = builtinb;
timetablegrid c = builtinc;
timetablegrid d = builtind;

const rollprefixentry rollno1[2] = {"14002", "14005"};
const rollprefixentry rollno2[4] = {"14001", "14011", "14D11", "14D17"};
const rollprefixentry rollno3[5] = {"14B03", "14010", "14026", "14D10", "14D26"};
const rollprefixentry rollno4[3] = {"14007", "14D07", "14004"};

std::string_view celltext(const cell& text)
{
    const char* end = std::find(std::begin(text), std::end(text), '\0');
    return {std::begin(text), static_cast<std::size_t>(end - std::begin(text))};
}

timetablegrid* timetablefor(int category)
{
    switch (category) {
    case 1: return &a;
    case 2: return &b;
    case 3: return &c;
    case 4: return &d;
    default: return nullptr;
    }
}

void fulltimetable(int category, std::ostream& out)
{
    const timetablegrid* grid = timetablefor(category);
    if (grid == nullptr)
        return;
    // The rows are joined again only when a cell has changed since the last display.
    display& shown = displays[category - 1];
    if (std::memcmp(&shown.grid, grid, sizeof *grid) != 0) {
        shown.grid = *grid;
        for (int row = 0; row < rowcount; ++row) {
            shown.rows[row].clear();
            for (const cell& text : grid->cells[row])
                shown.rows[row] += celltext(text);
        }
    }
    for (const std::string& row : shown.rows)
        writeline(out, row);
}

void resettimetables()
{
    a = builtina;
    b = builtinb;
    c = builtinc;
    d = builtind;
    for (display& shown : displays) {
        shown.grid = {};
        for (std::string& row : shown.rows)
            row.clear();
    }
}
