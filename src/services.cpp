// The services of the menu beside the full display: the courses, the subject search, the edit.
#include "services.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "console.h"
#include "timetabledata.h"

namespace {

constexpr int coursecount = 7;

constexpr const char* coursesd1d3[coursecount] = {
    "CS 101", "MA 105", "CH 117", "CH 107", "CH 105", "PH 107", "ME 119",
};
constexpr const char* coursesd2d4[coursecount] = {
    "BB 101", "MA 105", "CH 117", "CH 107", "CH 105", "PH 107", "ME 113",
};

// Indexed by category; entry 0 stands for no batch.
constexpr const char* batchlines[] = {
    nullptr,
    "You are from D1 batch",
    "You are from D2 batch",
    "You are from D3 batch",
    "You are from D4 batch",
};
static_assert(std::size(batchlines) == batchcount + 1);

constexpr const char* batchmenu[] = {
    "enter the batch whose timetable has to be changed :", "1.D1", "2.D2", "3.D3", "4.D4",
};

constexpr const char* codetable[] = {
    "enter the day and slot the has to be changed :",
    "1.monday",
    "2.tuesday",
    "3.wednesday",
    "4.thursday",
    "5.friday",
    "6.saturday",
    "7.sunday",
    "A)8:30-9:30",
    "B)9:30-10:30",
    "C)10:30-11:30",
    "D)11:30-12:30",
    "E)2:00-3:00",
    "F)3:00-4:00",
    "G)4:00-5:00",
    "H)5:00-6:00",
};

// The code typed for row or column n is its entry here; the entries run from the first row or
// column.
constexpr const char* batchcodes[] = {"1", "2", "3", "4"};
constexpr const char* daycodes[] = {"1", "2", "3", "4", "5", "6", "7"};
constexpr const char* slotcodes[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
static_assert(std::size(daycodes) == lastdayrow - firstdayrow + 1);
static_assert(std::size(slotcodes) == lastslotcolumn - firstslotcolumn + 1);
static_assert(std::size(batchcodes) == batchcount);

constexpr std::size_t codefieldmax = 9; // a day, slot or batch code line keeps at most this much

// Reads one code line and sets selected to what the whole line equals, or to nothing. Codes
// count from first; a line longer than its field can equal no code.
template <std::size_t count>
readresult readcode(std::istream& in, const char* const (&codes)[count], int first,
                    std::optional<int>& selected)
{
    selected.reset();
    std::string line;
    const readresult got = readline(in, line, codefieldmax);
    for (std::size_t i = 0; got == readresult::got && i < count; ++i)
        if (line == codes[i])
            selected = first + static_cast<int>(i);
    return got;
}

// Writes each text followed by a line end.
template <std::size_t count>
void writelines(std::ostream& out, const char* const (&texts)[count])
{
    for (const char* text : texts)
        writeline(out, text);
}

} // namespace

void currentcourses(int category, std::ostream& out)
{
    if (category < 1 || category > batchcount)
        return;
    writeline(out, batchlines[category]);
    writeline(out, "You are enrolled in these courses");
    const auto& courses = category % 2 == 1 ? coursesd1d3 : coursesd2d4;
    writelines(out, courses);
}

void subjectwise(int category, std::istream& in, std::ostream& out)
{
    writetext(out, "enter the subject you want to search for");
    char key = 0;
    if (readtokenchar(in, key) != readresult::got || droprestofline(in) != readresult::got)
        return;
    const timetablegrid* grid = timetablefor(category);
    if (grid == nullptr) {
        writetext(out, "wrong calling value");
        return;
    }
    const auto& header = grid->cells[0];
    for (const auto& row : grid->cells)
        for (int column = 0; column < columncount; ++column)
            if (row[column][0] == key) {
                writetext(out, celltext(row[0]));
                writetext(out, "\t");
                writetext(out, celltext(header[column]));
            }
}

void edittimetable(int /*category*/, std::istream& in, std::ostream& out)
{
    // Only the administrator reaches the edit, and chooses the batch.
    writelines(out, batchmenu);
    writelines(out, codetable);
    if (droprestofline(in) != readresult::got)
        return;

    std::optional<int> batch;
    std::optional<int> row;
    std::optional<int> column;
    if (readcode(in, batchcodes, 1, batch) != readresult::got ||
        readcode(in, daycodes, firstdayrow, row) != readresult::got ||
        readcode(in, slotcodes, firstslotcolumn, column) != readresult::got)
        return;
    writeline(out, " enter what you want to change");
    std::string text;
    text.reserve(celltextmax + 1);
    if (readline(in, text, celltextmax) != readresult::got)
        return;

    const int shown = batch ? *batch : nocategory;
    timetablegrid* grid = timetablefor(shown);
    if (grid == nullptr)
        writeline(out, "no such batch: nothing changed");
    else if (!row)
        writeline(out, "no such day: nothing changed");
    else if (!column)
        writeline(out, "no such slot: nothing changed");
    else if (text.size() > celltextmax)
        writeline(out, "text longer than " + std::to_string(celltextmax) +
                           " characters: nothing changed");
    else {
        static_assert(celltextmax < cellsize, "a stored text leaves room for its terminator");
        cell& target = grid->cells[*row][*column];
        std::fill(std::begin(target), std::end(target), '\0');
        std::copy(text.begin(), text.end(), std::begin(target));
    }
    fulltimetable(shown, out);
}
