// The four batch timetables, their views and the full display.
#include "timetabledata.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

#include "console.h"

// Made at compile time from the built-in entries; no code runs to fill them, and a text too long
// for its cell stops the compilation.
constinit timetablegrid a = builtin(entriesa);
constinit timetablegrid b = builtin(entriesb);
constinit timetablegrid c = builtin(entriesc);
constinit timetablegrid d = builtin(entriesd);

namespace {

// The timetables of categories 1 to 4, in the order of their built-in entries.
timetablegrid* const grids[] = {&a, &b, &c, &d};
static_assert(std::size(grids) == timetablecount, "each category's timetable has its entries");

// The views of the timetables as they stand: made at compile time from the built-in entries, and
// again only for a timetable whose cell has changed.
constexpr auto builtinviews()
{
    std::array<timetableview, timetablecount> made{};
    for (int at = 0; at < timetablecount; ++at)
        made[at] = viewof(builtin(*builtinentries[at]));
    return made;
}
constinit std::array<timetableview, timetablecount> views = builtinviews();

} // namespace

const timetableview* viewfor(int category)
{
    if (category < 1 || category > timetablecount)
        return nullptr;
    return &views[category - 1];
}

void fulltimetable(int category, consolewriter& out)
{
    if (const timetableview* view = viewfor(category))
        writelines(out, view->rows);
}

void changecell(int category, int day, int slot, std::string_view text)
{
    static_assert(celltextmax < cellsize, "a stored text leaves room for its terminator");
    timetablegrid& grid = *grids[category - 1];
    cell& target = grid.cells[firstdayrow + day][firstslotcolumn + slot];
    std::fill(std::begin(target), std::end(target), '\0');
    std::copy(text.begin(),
              text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), celltextmax)),
              std::begin(target));
    views[category - 1] = viewof(grid);
}
