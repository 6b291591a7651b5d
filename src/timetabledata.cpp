// The four batch timetables, the roll-number prefix lists and the full display.
#include "timetabledata.h"

#include <algorithm>
#include <array>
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

// The views of the timetables as they stand: made at compile time from the built-in entries, and
// again only for a timetable whose cell has changed.
constexpr auto builtinviews()
{
    std::array<timetableview, batchcount> made{};
    for (int batch = 0; batch < batchcount; ++batch)
        made[batch] = viewof(builtin(batches[batch].entries));
    return made;
}
constinit std::array<timetableview, batchcount> views = builtinviews();

// True when the prefix equals one of the batch's prefixes.
bool placedin(std::string_view prefix, const batchfacts& batch)
{
    return std::any_of(batch.prefixes.begin(), batch.prefixes.end(),
                       [prefix](const rollprefixentry& entry) { return prefix == entry; });
}

} // namespace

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

const timetableview* viewfor(int category)
{
    return batchfor(category) == nullptr ? nullptr : &views[category - 1];
}

void fulltimetable(int category, outputstream& out)
{
    if (const timetableview* view = viewfor(category))
        writelines(out, view->rows);
}

void changecell(int category, int day, int slot, std::string_view text)
{
    static_assert(celltextmax < cellsize, "a stored text leaves room for its terminator");
    timetablegrid& grid = *batches[category - 1].grid;
    cell& target = grid.cells[firstdayrow + day][firstslotcolumn + slot];
    std::fill(std::begin(target), std::end(target), '\0');
    std::copy(text.begin(),
              text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), celltextmax)),
              std::begin(target));
    views[category - 1] = viewof(grid);
}

void resettimetables()
{
    for (const batchfacts& batch : batches)
        *batch.grid = builtin(batch.entries);
    views = builtinviews();
}
