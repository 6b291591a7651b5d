// The four batch timetables, the roll-number prefix lists and the full display.
#ifndef TIMETABLE_TIMETABLEDATA_H
#define TIMETABLE_TIMETABLEDATA_H

#include <cstddef>
#include <iterator>
#include <ostream>
#include <string_view>

constexpr int rowcount = 8;          // the header row and the seven days
constexpr int columncount = 10;      // the day label, the eight slots and an empty column
constexpr std::size_t cellsize = 20; // a cell's text and its terminator
constexpr std::size_t celltextmax = cellsize - 1;
constexpr int firstdayrow = 1;
constexpr int lastdayrow = 7;
constexpr int firstslotcolumn = 1;
constexpr int lastslotcolumn = 8;

// A run's category: 1 to 4 for batches D1 to D4, the administrator's, or one that selects nothing.
constexpr int batchcount = 4;
constexpr int administrator = 5;
constexpr int nocategory = 0;

using cell = char[cellsize];

struct timetablegrid {
    cell cells[rowcount][columncount];
};

// The timetables of batches D1 to D4, as they stand in this run.
extern timetablegrid a;
extern timetablegrid b;
extern timetablegrid c;
extern timetablegrid d;

constexpr std::size_t prefixlength = 5;
using rollprefixentry = char[prefixlength + 1];

// The roll-number prefixes of batches D1 to D4, in the order they are compared.
inline constexpr rollprefixentry rollno1[] = {"14002", "14005"};
inline constexpr rollprefixentry rollno2[] = {"14001", "14011", "14D11", "14D17"};
inline constexpr rollprefixentry rollno3[] = {"14B03", "14010", "14026", "14D10", "14D26"};
inline constexpr rollprefixentry rollno4[] = {"14007", "14D07", "14004"};

// The names of batches 1 to 4.
inline constexpr std::string_view batchnames[] = {"D1", "D2", "D3", "D4"};
static_assert(std::size(batchnames) == batchcount);

// A prefix list and the category it signs in to.
struct prefixlist {
    const rollprefixentry* entries;
    std::size_t count;
    int category;
};

// The lists in the order they are compared; a later match overrides an earlier one.
inline constexpr prefixlist prefixlists[] = {
    {rollno1, std::size(rollno1), 1},
    {rollno2, std::size(rollno2), 2},
    {rollno3, std::size(rollno3), 3},
    {rollno4, std::size(rollno4), 4},
};
static_assert(std::size(prefixlists) == batchcount);

// Returns the text that a cell holds, up to its terminator.
std::string_view celltext(const cell& text);

// Returns the built-in timetable of batch 1 to 4, as it stands before any edit.
timetablegrid builtintimetable(int batch);

// Returns the timetable that the category selects, or nullptr for a category without one.
timetablegrid* timetablefor(int category);

// Writes the eight rows of the category's timetable, each row's cells run together.
void fulltimetable(int category, std::ostream& out);

// Puts all four timetables back to their built-in contents and forgets their last displays.
void resettimetables();

#endif
