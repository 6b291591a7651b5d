// The services of the menu beside the full display: the courses, the subject search, the edit.
#include "services.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "answers.h"
#include "console.h"
#include "timetabledata.h"

namespace {

constexpr std::string_view batchheading = "enter the batch whose timetable has to be changed :";
constexpr std::string_view codeheading = "enter the day and slot the has to be changed :";

static_assert(codesfit(batches) && codesfit(days) && codesfit(slots), "a code too long to type");

// Reads one code line and sets selected to the place of the row whose code the whole line
// equals, or to nothing; a line longer than its field can equal no code.
template <typename row, std::size_t count>
readresult readcode(inputstream& in, const row (&rows)[count], std::optional<int>& selected)
{
    selected.reset();
    std::string line;
    const readresult got = readline(in, line, codefieldmax);
    for (std::size_t i = 0; got == readresult::got && i < count; ++i)
        if (line == rows[i].code)
            selected = static_cast<int>(i);
    return got;
}

// Writes the lists of the edit: the batches, then the days and the slots, each a code and a name.
void writecodes(std::ostream& out)
{
    writeline(out, batchheading);
    for (const batchfacts& batch : batches)
        writeline(out, std::string(batch.code) + "." + std::string(batch.name));
    writeline(out, codeheading);
    for (const dayfacts& day : days)
        writeline(out, std::string(day.code) + "." + std::string(day.name));
    for (const slotfacts& slot : slots)
        writeline(out, std::string(slot.code) + ")" + std::string(slot.edittimes));
}

} // namespace

void currentcourses(int category, std::ostream& out)
{
    const batchfacts* batch = batchfor(category);
    if (batch == nullptr)
        return;
    writeline(out, batch->line);
    writeline(out, "You are enrolled in these courses");
    writecourses(*batch, out);
}

void subjectwise(int category, inputstream& in, std::ostream& out)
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

void edittimetable(int /*category*/, inputstream& in, std::ostream& out)
{
    // Only the administrator reaches the edit, and chooses the batch.
    writecodes(out);
    if (droprestofline(in) != readresult::got)
        return;

    std::optional<int> batch;
    std::optional<int> day;
    std::optional<int> slot;
    if (readcode(in, batches, batch) != readresult::got ||
        readcode(in, days, day) != readresult::got || readcode(in, slots, slot) != readresult::got)
        return;
    writeline(out, " enter what you want to change");
    std::string text;
    text.reserve(celltextmax + 1);
    if (readline(in, text, celltextmax) != readresult::got)
        return;

    const int edited = batch ? *batch + 1 : nocategory;
    timetablegrid* grid = timetablefor(edited);
    if (grid == nullptr)
        writeline(out, "no such batch: nothing changed");
    else if (!day)
        writeline(out, "no such day: nothing changed");
    else if (!slot)
        writeline(out, "no such slot: nothing changed");
    else if (text.size() > celltextmax)
        writeline(out, "text longer than " + std::to_string(celltextmax) +
                           " characters: nothing changed");
    else {
        static_assert(celltextmax < cellsize, "a stored text leaves room for its terminator");
        cell& target = grid->cells[firstdayrow + *day][firstslotcolumn + *slot];
        std::fill(std::begin(target), std::end(target), '\0');
        std::copy(text.begin(), text.end(), std::begin(target));
    }
    fulltimetable(edited, out);
}
