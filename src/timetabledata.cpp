// The four batch timetables, the roll-number prefix lists and the full display.
#include "timetabledata.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "console.h"

namespace {

// The header row and the day labels are the same in every batch; "Thurday" is the program's own
// spelling. The last column is always empty.
constexpr const char* headerrow[columncount] = {
    "Time",        "8:30-9:30",   "9:30-10:30",  "10:30-11:30", "11:30-12:30",
    "14:00-15:00", "15:00-16:00", "16:00-17:00", "17:00-18:00", ""};
constexpr int daycount = lastdayrow - firstdayrow + 1;
constexpr const char* daylabels[daycount] = {"Monday", "Tuesday",  "Wednesday", "Thurday",
                                             "Friday", "Saturday", "Sunday"};

// Each batch's own entries, day by day, in the slots from 8:30 to 18:00.
constexpr int slotcount = lastslotcolumn - firstslotcolumn + 1;
using batchslots = const char* [daycount][slotcount];

constexpr batchslots slotsa = {
    {"", " CH 117 ", " CH 117 ", "CH 117", "", "MA 105", "CH", ""},       // Monday
    {"", "", "", "", "PH 107", "C S 101 ", "CH", ""},                     // Tuesday
    {"", "", "", "", "MA TUT", "PH TUT", "CH TUT", ""},                   // Wednesday
    {"", " ME 119 ", " ME 119 ", "ME 119", "MA 105", "CH", "PH 107", ""}, // Thurday
    {"", "", "", "", "PH 107", "CS 101", "", ""},                         // Friday
    {"", "", "", "", "", "", "", ""},                                     // Saturday
    {"", "", "", "", "", "", "", ""},                                     // Sunday
};

constexpr batchslots slotsb = {
    {"", "PH 117", "PH 117", "PH 117", "MA 105", "CH", "", ""}, // Monday
    {"", "", "", "", "PH 107", "BB 101", "", ""},               // Tuesday
    {"", "", "", "", "MA TUT", "CH TUT", "PH TUT", ""},         // Wednesday
    {"", "ME 113", "ME 113", "ME 113", "MA 105", "CH", "", ""}, // Thurday
    {"", "", "", "", "PH 107", "BB 101", "", ""},               // Friday
    {"", "", "", "", "", "", "", ""},                           // Saturday
    {"", "", "", "", "", "", "", ""},                           // Sunday
};

constexpr batchslots slotsc = {
    {"MA 105", "CH", "MA TUT", "PH 107", "CH TUT", "ME 119", "ME 119", ""}, // Monday
    {"", "MA 105", "CH", "PH TUT", "ME 119", "ME 119", "ME 119", ""},       // Tuesday
    {"", "", "CS 101", "CS 101", "CH 117", "CH 117", "CH 117", ""},         // Wednesday
    {"", "MA 105", "PH 107", "CH 107", "", "", "", ""},                     // Thurday
    {"", "", "CS 101", "CS 101", "", "", "", ""},                           // Friday
    {"", "", "", "", "", "", "", ""},                                       // Saturday
    {"", "", "", "", "", "", "", ""},                                       // Sunday
};

constexpr batchslots slotsd = {
    {"MA 105", "CH", "MA TUT", "PH 107", "", "CH TUT", "", ""},       // Monday
    {"", "MA 105", "CH", "PH TUT", "ME 113", "ME 113", "ME 113", ""}, // Tuesday
    {"", "", "BB 101", "BB 101", "PH 117", "PH 117", "PH 117", ""},   // Wednesday
    {"", "PH 107", "MA 105", "CH", "BB TUT", "", "", ""},             // Thurday
    {"", "", "", "BB 101", "", "", "", ""},                           // Friday
    {"", "", "", "", "", "", "", ""},                                 // Saturday
    {"", "", "", "", "", "", "", ""},                                 // Sunday
};

// Returns a batch's whole timetable: the header row, and each day's label and slots. A text too
// long for its cell would stop the compilation.
constexpr timetablegrid builtin(const batchslots& slots)
{
    timetablegrid grid{};
    const auto put = [&grid](int row, int column, std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i)
            grid.cells[row][column][i] = text[i];
    };
    for (int column = 0; column < columncount; ++column)
        put(0, column, headerrow[column]);
    for (int day = 0; day < daycount; ++day) {
        put(firstdayrow + day, 0, daylabels[day]);
        for (int slot = 0; slot < slotcount; ++slot)
            put(firstdayrow + day, firstslotcolumn + slot, slots[day][slot]);
    }
    return grid;
}

} // namespace

// Initialised from the built-in tables at compile time; no code runs to fill them.
timetablegrid a = builtin(slotsa);
timetablegrid b = builtin(slotsb);
timetablegrid c = builtin(slotsc);
timetablegrid d = builtin(slotsd);

namespace {

// A timetable as last displayed, with its rows' texts run together. Before the first display the
// copy is all zero, which no timetable is: its header row and day labels never change.
struct display {
    timetablegrid grid;
    std::string rows[rowcount];
};

// A batch's timetable as it stands in this run, its built-in entries and its last display.
struct batchtimetable {
    timetablegrid* grid;
    const batchslots* slots;
    display* shown;
};

display displays[batchcount] = {};

// The batches D1 to D4 in order: batch n, which category n selects, is entry n - 1.
constexpr batchtimetable batches[] = {
    {&a, &slotsa, &displays[0]},
    {&b, &slotsb, &displays[1]},
    {&c, &slotsc, &displays[2]},
    {&d, &slotsd, &displays[3]},
};
static_assert(std::size(batches) == batchcount);

// Returns the category's batch, or nullptr for a category without one.
const batchtimetable* batchfor(int category)
{
    if (category < 1 || category > batchcount)
        return nullptr;
    return &batches[category - 1];
}

} // namespace

std::string_view celltext(const cell& text)
{
    const char* end = std::find(std::begin(text), std::end(text), '\0');
    return {std::begin(text), static_cast<std::size_t>(end - std::begin(text))};
}

timetablegrid builtintimetable(int batch)
{
    const batchtimetable* known = batchfor(batch);
    return known == nullptr ? timetablegrid{} : builtin(*known->slots);
}

timetablegrid* timetablefor(int category)
{
    const batchtimetable* batch = batchfor(category);
    return batch == nullptr ? nullptr : batch->grid;
}

void fulltimetable(int category, std::ostream& out)
{
    const batchtimetable* batch = batchfor(category);
    if (batch == nullptr)
        return;
    // The rows are joined again only when a cell has changed since the last display.
    display& shown = *batch->shown;
    const timetablegrid& grid = *batch->grid;
    if (std::memcmp(&shown.grid, &grid, sizeof grid) != 0) {
        shown.grid = grid;
        for (int row = 0; row < rowcount; ++row) {
            shown.rows[row].clear();
            for (const cell& text : grid.cells[row])
                shown.rows[row] += celltext(text);
        }
    }
    for (const std::string& row : shown.rows)
        writeline(out, row);
}

void resettimetables()
{
    for (const batchtimetable& batch : batches) {
        *batch.grid = builtin(*batch.slots);
        batch.shown->grid = {};
        for (std::string& row : batch.shown->rows)
            row.clear();
    }
}
