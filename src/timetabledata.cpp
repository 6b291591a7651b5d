// The four batch timetables, the roll-number prefix lists and the full display.
#include "timetabledata.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "console.h"

// Made at compile time from the built-in entries; no code runs to fill them, and a text too long
// for its cell stops the compilation.
constinit timetablegrid a = builtin(slotsa);
constinit timetablegrid b = builtin(slotsb);
constinit timetablegrid c = builtin(slotsc);
constinit timetablegrid d = builtin(slotsd);

namespace {

// A timetable as last displayed, with its rows' texts run together. Before the first display the
// copy is all zero, which no timetable is: its header row, which no edit changes, begins with a
// label.
struct display {
    timetablegrid grid{};
    std::string rows[rowcount];
};
static_assert(!timelabel.empty() && firstdayrow > 0, "no timetable is all zero");

display displays[batchcount];

// True when the prefix equals one of the batch's prefixes.
bool placedin(std::string_view prefix, const batchfacts& batch)
{
    return std::any_of(batch.prefixes.begin(), batch.prefixes.end(),
                       [prefix](const rollprefixentry& entry) { return prefix == entry; });
}

} // namespace

std::string_view celltext(const cell& text)
{
    const char* end = std::find(std::begin(text), std::end(text), '\0');
    return {std::begin(text), static_cast<std::size_t>(end - std::begin(text))};
}

int categoryfor(const char (&entry)[rollentrylength], std::string_view ADMIN)
{
    char rollprefix[prefixlength + 1] = {};
    std::memcpy(rollprefix, entry, prefixlength);
    const std::string_view prefix(rollprefix, prefixlength);

    int category = nocategory;
    for (int batch = 1; batch <= batchcount; ++batch)
        if (placedin(prefix, batches[batch - 1]))
            category = batch;
    if (!ADMIN.empty() && ADMIN.size() <= rollentrylength &&
        std::string_view(entry, ADMIN.size()) == ADMIN)
        category = administrator;
    return category;
}

const batchfacts* batchfor(int category)
{
    if (category < 1 || category > batchcount)
        return nullptr;
    return &batches[category - 1];
}

timetablegrid* timetablefor(int category)
{
    const batchfacts* batch = batchfor(category);
    return batch == nullptr ? nullptr : batch->grid;
}

void fulltimetable(int category, std::ostream& out)
{
    const batchfacts* batch = batchfor(category);
    if (batch == nullptr)
        return;
    // The rows are joined again only when a cell has changed since the last display.
    display& last = displays[category - 1];
    const timetablegrid& grid = *batch->grid;
    if (std::memcmp(&last.grid, &grid, sizeof grid) != 0) {
        last.grid = grid;
        for (int row = 0; row < rowcount; ++row) {
            last.rows[row].clear();
            for (const cell& text : grid.cells[row])
                last.rows[row] += celltext(text);
        }
    }
    for (const std::string& row : last.rows)
        writeline(out, row);
}

void resettimetables()
{
    for (int category = 1; category <= batchcount; ++category) {
        *batches[category - 1].grid = builtin(batches[category - 1].entries);
        display& last = displays[category - 1];
        last.grid = {};
        for (std::string& row : last.rows)
            row.clear();
    }
}
