// The batches D1 to D4, each fact of one in its row: its name, its codes and lines, its courses,
// its roll-number prefixes and its entries; and the sign-in's decision of a category.
#ifndef TIMETABLE_BATCHES_H
#define TIMETABLE_BATCHES_H

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>

#include "timetabledata.h"

// A run's category: 1 to 4 for batches D1 to D4, the administrator's, or one that selects nothing.
constexpr int administrator = 5;
constexpr int nocategory = 0;

constexpr std::size_t coursecount = 7;
using courselist = std::string_view[coursecount];

inline constexpr courselist coursesd1d3 = {
    "CS 101", "MA 105", "CH 117", "CH 107", "CH 105", "PH 107", "ME 119",
};
inline constexpr courselist coursesd2d4 = {
    "BB 101", "MA 105", "CH 117", "CH 107", "CH 105", "PH 107", "ME 113",
};

// A batch: its name, the code that the edit takes for it, the line that names it above its
// courses, its courses, the roll-number prefixes that place a student in it, and its built-in
// entries, which the options answer from.
struct batchfacts {
    std::string_view name;
    std::string_view code;
    std::string_view line;
    const courselist& courses;
    std::span<const rollprefixentry> prefixes;
    const batchslots& entries;
};

// Batches D1 to D4, in the order their prefix lists are compared: batch n, which category n
// selects, is entry n - 1, and a later list's match overrides an earlier one's.
inline constexpr batchfacts batches[] = {
    {"D1", "1", "You are from D1 batch", coursesd1d3, rollno1, entriesa},
    {"D2", "2", "You are from D2 batch", coursesd2d4, rollno2, entriesb},
    {"D3", "3", "You are from D3 batch", coursesd1d3, rollno3, entriesc},
    {"D4", "4", "You are from D4 batch", coursesd2d4, rollno4, entriesd},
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

// True when batch n's entries are those of the timetable that category n + 1 selects.
constexpr bool entriesmatchtimetables()
{
    if (batchcount != timetablecount)
        return false;
    for (int batch = 0; batch < batchcount; ++batch)
        if (&batches[batch].entries != builtinentries[batch])
            return false;
    return true;
}
static_assert(entriesmatchtimetables(), "a batch's entries are another timetable's");

// Returns the batch that the category selects, or nullptr for a category without one.
const batchfacts* batchfor(int category);

// Returns the category that a roll entry signs in to: the batch whose prefix list holds its first
// five characters, the last such list deciding, or the administrator's when the entry begins with
// the access code; ADMIN is empty when there is no administrator.
int categoryfor(const char (&entry)[rollentrylength], std::string_view ADMIN);

#endif
