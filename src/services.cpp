// The services of the menu beside the full display: the courses, the subject search, the edit.
#include "services.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "console.h"
#include "fixedtext.h"
#include "timetabledata.h"

namespace {

constexpr std::string_view batchheading = "enter the batch whose timetable has to be changed :";
constexpr std::string_view codeheading = "enter the day and slot the has to be changed :";
constexpr std::string_view enrolled = "You are enrolled in these courses";

static_assert(codesfit(batches) && codesfit(days) && codesfit(slots), "a code too long to type");

constexpr std::size_t measuring = 1024; // room enough to make any of the texts below and measure it

// The menu's text of a batch's courses: the line that names the batch, the heading, and its
// courses, each line with its line end.
template <std::size_t capacity>
constexpr fixedtext<capacity> coursetext(const batchfacts& batch)
{
    fixedtext<capacity> text{};
    for (const std::string_view line : {batch.line, enrolled}) {
        text.append(line);
        text.append("\n");
    }
    for (const std::string_view course : batch.courses) {
        text.append(course);
        text.append("\n");
    }
    return text;
}

// The longest of the batches' course texts.
constexpr std::size_t coursetextmax = [] {
    std::size_t most = 0;
    for (const batchfacts& batch : batches)
        most = std::max(most, coursetext<measuring>(batch).size);
    return most;
}();

// Each batch's course text, made at compile time.
constexpr auto coursetexts = [] {
    std::array<fixedtext<coursetextmax>, batchcount> texts{};
    for (int batch = 0; batch < batchcount; ++batch)
        texts[batch] = coursetext<coursetextmax>(batches[batch]);
    return texts;
}();

// The text that the search writes for a cell it finds: its row's label, a tab and its column's
// head; none of them changes with an edit.
template <std::size_t capacity>
constexpr fixedtext<capacity> placetext(std::size_t at)
{
    fixedtext<capacity> text{};
    text.append(rowlabel(static_cast<int>(at / columncount)));
    text.append("\t");
    text.append(columnhead(static_cast<int>(at % columncount)));
    return text;
}

// The longest of the place texts.
constexpr std::size_t placetextmax = [] {
    std::size_t most = 0;
    for (std::size_t at = 0; at < cellcount; ++at)
        most = std::max(most, placetext<measuring>(at).size);
    return most;
}();

// The place text of each cell, row by row, made at compile time.
constexpr auto placetexts = [] {
    std::array<fixedtext<placetextmax>, cellcount> texts{};
    for (std::size_t at = 0; at < cellcount; ++at)
        texts[at] = placetext<placetextmax>(at);
    return texts;
}();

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
    if (batchfor(category) != nullptr)
        writetext(out, coursetexts[category - 1].view());
}

void subjectwise(int category, inputstream& in, std::ostream& out)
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
    // The places found are gathered and written at once.
    fixedtext<cellcount * placetextmax> found;
    const std::string_view leading(view->leading, cellcount);
    for (std::size_t at = leading.find(key); at != std::string_view::npos;
         at = leading.find(key, at + 1))
        found.append(placetexts[at].view());
    writetext(out, found.view());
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
