// The built-in timetables for the tests and the fuzzer, which change them through the edit: each
// of them as the program starts with it, and the putting back of every changed cell.
#ifndef TIMETABLE_TESTS_BUILTINS_H
#define TIMETABLE_TESTS_BUILTINS_H

#include <cstring>

#include "timetabledata.h"

// Returns the timetable of the category, 1 to 4.
inline timetablegrid& timetableof(int category)
{
    switch (category) {
    case 1: return a;
    case 2: return b;
    case 3: return c;
    default: return d;
    }
}

// Puts each cell whose bytes differ from the built-in ones (a text stored after a zero byte
// among them) back, through the program's own changecell, so that the views are made again too.
inline void restorebuiltins()
{
    for (int category = 1; category <= timetablecount; ++category) {
        const batchslots& entries = *builtinentries[category - 1];
        const timetablegrid built = builtin(entries);
        const timetablegrid& grid = timetableof(category);
        for (int day = 0; day < daycount; ++day)
            for (int slot = 0; slot < slotcount; ++slot) {
                const int row = firstdayrow + day;
                const int column = firstslotcolumn + slot;
                if (std::memcmp(grid.cells[row][column], built.cells[row][column], cellsize) != 0)
                    changecell(category, day, slot, entries[day][slot]);
            }
    }
}

#endif
