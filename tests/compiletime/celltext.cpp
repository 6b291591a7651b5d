// A timetable made, as the built-in ones are, from entries of which the first is ENTRY; with
// EXTRADAY its entries have a day more than a week. It must build only while each entry fits its
// cell and the week has its seven days.
#include "timetabledata.h"

namespace {

// Every entry is written out: g++ 12 cannot evaluate a table whose entries are left to their
// defaults.
#define NOCLASSES                                                                                  \
    {                                                                                              \
        "", "", "", "", "", "", "", ""                                                             \
    } // NOLINT(cppcoreguidelines-macro-usage)

constexpr batchslots entries = {
    {ENTRY, "", "", "", "", "", "", ""},
    NOCLASSES,
    NOCLASSES,
    NOCLASSES,
    NOCLASSES,
    NOCLASSES,
    NOCLASSES,
#ifdef EXTRADAY
    NOCLASSES,
#endif
};

constinit timetablegrid grid = builtin(entries);

} // namespace

int main()
{
    return grid.cells[firstdayrow][firstslotcolumn][0] == '\0' ? 1 : 0;
}
