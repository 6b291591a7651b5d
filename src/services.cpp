// The services of the menu beside the full display: the courses, the subject search, the edit.
#include "services.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "batches.h"
#include "console.h"
#include "fixedtext.h"
#include "timetabledata.h"

namespace {

constexpr std::string_view batchheading = "enter the batch whose timetable has to be changed :";
constexpr std::string_view codeheading = "enter the day and slot the has to be changed :";
constexpr std::string_view enrolled = "You are enrolled in these courses";

static_assert(codesfit(batches) && codesfit(days) && codesfit(slots), "a code too long to type");

// Writes the lines of a batch's courses in the menu: the line that names the batch, the heading,
// and its courses.
template <typename lines>
constexpr void writecourselines(lines& out, const batchfacts& batch)
{
    for (const std::string_view line : {batch.line, enrolled}) {
        out.append(line);
        out.endline();
    }
    for (const std::string_view course : batch.courses) {
        out.append(course);
        out.endline();
    }
}
constexpr std::size_t courselines = 2 + coursecount;

// The longest of the batches' course texts.
constexpr std::size_t coursetextmax = [] {
    std::size_t most = 0;
    for (const batchfacts& batch : batches) {
        textmeasure text;
        writecourselines(text, batch);
        most = std::max(most, text.size);
    }
    return most;
}();

// Each batch's course lines, made at compile time.
constexpr auto coursetexts = [] {
    std::array<fixedlines<coursetextmax, courselines>, batchcount> texts{};
    for (int batch = 0; batch < batchcount; ++batch)
        writecourselines(texts[batch], batches[batch]);
    return texts;
}();

// Reads one code line and sets selected to the place of the row whose code the whole line
// equals, or to nothing; a line longer than its field can equal no code.
template <typename row, std::size_t count>
readresult readcode(consolereader& in, const row (&rows)[count], std::optional<int>& selected)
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
void writecodes(consolewriter& out)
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

void currentcourses(int category, consolewriter& out)
{
    if (batchfor(category) != nullptr)
        writelines(out, coursetexts[category - 1]);
}

void subjectwise(int category, consolereader& in, consolewriter& out)
{
    writetext(out, "enter the subject you want to search for");
    char key = 0;
    if (readtokenchar(in, key) != readresult::got || droprestofline(in) != readresult::got)
        return;
    const timetableview* view = viewfor(category);
    if (view == nullptr) {
        writetext(out, "wrong calling value");
        return;
    }
    writetext(out, view->placesof(key));
}

void edittimetable(int /*category*/, consolereader& in, consolewriter& out)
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
    if (batchfor(edited) == nullptr)
        writeline(out, "no such batch: nothing changed");
    else if (!day)
        writeline(out, "no such day: nothing changed");
    else if (!slot)
        writeline(out, "no such slot: nothing changed");
    else if (text.size() > celltextmax)
        writeline(out, "text longer than " + std::to_string(celltextmax) +
                           " characters: nothing changed");
    else
        changecell(edited, *day, *slot, text);
    fulltimetable(edited, out);
}
