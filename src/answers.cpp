// The answers of --grid, --courses, --find, --day and --next, read from a batch's built-in entries.
#include "answers.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batches.h"
#include "clock.h"
#include "dates.h"

namespace {

constexpr int daysperweek = 7;

// The blanks between two columns of the grid.
constexpr std::string_view gridgap = "  ";

using std::chrono::sys_days;

// Returns the text without the blanks around it.
std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Returns the letter in lower case, for the ASCII letters.
char lowered(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// Returns the text without its blanks (spaces and tabs), its letters in lower case.
std::string squeezed(std::string_view text)
{
    std::string kept;
    for (const char ch : text)
        if (!isfindblank(ch))
            kept.push_back(lowered(ch));
    return kept;
}

// True when the entry holds the text, in either case, whatever blanks stand inside either.
bool holds(std::string_view entry, std::string_view text)
{
    return squeezed(entry).find(squeezed(text)) != std::string::npos;
}

} // namespace

std::vector<lesson> classesof(const batchslots& entries, int day)
{
    std::vector<lesson> found;
    for (int slot = 0; slot < slotcount; ++slot) {
        const std::string_view entry = trimmed(entries[day][slot]);
        if (!entry.empty())
            found.push_back({day, slot, entry});
    }
    return found;
}

std::vector<lesson> classeson(const batchslots& entries, date day)
{
    std::vector<lesson> held = classesof(entries, dayrowof(day));
    std::erase_if(held, [day](const lesson& each) {
        return instantsof({day, slots[each.slot].start}).empty();
    });
    return held;
}

std::string dayname(int day)
{
    std::string name(days[day].name);
    name.front() = static_cast<char>(name.front() - 'a' + 'A');
    return name;
}

std::optional<comingclass> nextclass(const batchslots& entries, date today, std::time_t now)
{
    // Today, the days after it, and today's weekday again a week on, for the classes that start
    // before now; no day past the last year.
    for (int ahead = 0; ahead <= daysperweek; ++ahead) {
        const date on = sys_days(today) + std::chrono::days(ahead);
        if (on.year() > lastyear)
            break;
        for (const lesson& each : classesof(entries, dayrowof(on))) {
            const slotfacts& slot = slots[each.slot];
            const std::vector<std::time_t> starts = instantsof({on, slot.start});
            const std::vector<std::time_t> ends = instantsof({on, slot.end});
            const std::optional<std::time_t> end =
                ends.empty() ? firstinstantfrom({on, slot.end}) : ends.back();
            if (starts.empty() || !end || *end <= now)
                continue;
            return comingclass{each, on, starts.front() <= now};
        }
    }
    return std::nullopt;
}

std::string timeofday(clocktime time)
{
    return digits(time.hour, 2) + ":" + digits(time.minute, 2);
}

std::string slottimes(const slotfacts& slot)
{
    return timeofday(slot.start) + "-" + timeofday(slot.end);
}

todaymarks marksof(const batchslots& entries, date today, std::time_t now)
{
    todaymarks marks{today, std::nullopt};
    const std::optional<comingclass> coming = nextclass(entries, today, now);
    if (coming && coming->on == today)
        marks.slot = coming->what.slot;
    return marks;
}

namespace {

// Returns the text marked, or as it is.
std::string markedif(bool marked, std::string_view text)
{
    if (!marked)
        return std::string(text);
    return std::string(markstart) + std::string(text) + std::string(markend);
}

} // namespace

void writeday(const batchfacts& batch, date day, std::ostream& out, const todaymarks& marks)
{
    const int row = dayrowof(day);
    writeline(out, dayname(row) + " " + datetext(day));
    const std::vector<lesson> classes = classeson(batch.entries, day);
    if (classes.empty())
        writeline(out, "no classes");
    const bool today = marks.today == day;
    for (const lesson& each : classes)
        writeline(out, markedif(today && marks.slot == each.slot,
                                slottimes(slots[each.slot]) + "\t" + std::string(each.entry)));
}

void writedays(const batchfacts& batch, date from, int count, std::ostream& out,
               const todaymarks& marks)
{
    for (int ahead = 0; ahead < count; ++ahead) {
        if (ahead > 0)
            writeline(out);
        writeday(batch, sys_days(from) + std::chrono::days(ahead), out, marks);
    }
}

void writecourses(const batchfacts& batch, std::ostream& out)
{
    for (const std::string_view course : batch.courses)
        writeline(out, course);
}

std::vector<lesson> foundclasses(const batchslots& entries, std::string_view text)
{
    std::vector<lesson> found;
    for (int day = 0; day < daycount; ++day) {
        const std::vector<lesson> classes = classesof(entries, day);
        std::copy_if(classes.begin(), classes.end(), std::back_inserter(found),
                     [text](const lesson& each) { return holds(each.entry, text); });
    }
    return found;
}

void writefound(const batchfacts& batch, std::string_view text, std::ostream& out)
{
    const std::vector<lesson> found = foundclasses(batch.entries, text);
    if (found.empty())
        writeline(out, "no classes");
    for (const lesson& each : found)
        writeline(out, dayname(each.day) + "\t" + slottimes(slots[each.slot]) + "\t" +
                           std::string(each.entry));
}

void writegrid(const batchslots& entries, std::ostream& out, const todaymarks& marks)
{
    // Each day's entry in each slot, the days and the slots that hold a class, and the width of a
    // day's column: its widest name or entry, the same for every day.
    std::string_view cells[daycount][slotcount] = {};
    bool dayshown[daycount] = {};
    bool slotshown[slotcount] = {};
    std::size_t width = 0;
    for (int day = 0; day < daycount; ++day)
        for (const lesson& each : classesof(entries, day)) {
            cells[day][each.slot] = each.entry;
            dayshown[day] = slotshown[each.slot] = true;
            width = std::max({width, each.entry.size(), dayname(day).size()});
        }
    if (width == 0) {
        writeline(out, "no classes");
        return;
    }
    // Each cell is padded to its column's width, after the times' column, a marked one as it would
    // be unmarked, and the line's trailing blanks are cut.
    const std::size_t timeswidth = slottimes(slots[0]).size();
    const int today = marks.today ? dayrowof(*marks.today) : -1; // no row is -1
    const auto writerow = [&](std::string_view first, const auto& cellof, const auto& marked) {
        std::string line(first);
        line.resize(timeswidth, ' ');
        for (int day = 0; day < daycount; ++day) {
            if (!dayshown[day])
                continue;
            const std::string text(cellof(day));
            line += std::string(gridgap) + markedif(marked(day), text) +
                    std::string(width - std::min(width, text.size()), ' ');
        }
        line.erase(line.find_last_not_of(' ') + 1);
        writeline(out, line);
    };
    writerow(
        "", [](int day) { return dayname(day); }, [&today](int day) { return today == day; });
    for (int slot = 0; slot < slotcount; ++slot)
        if (slotshown[slot])
            writerow(
                slottimes(slots[slot]), [&cells, slot](int day) { return cells[day][slot]; },
                [&today, &marks, slot](int day) { return today == day && marks.slot == slot; });
}

void writenextclass(const std::optional<comingclass>& coming, std::ostream& out, bool marked)
{
    if (!coming) {
        writeline(out, "no classes in the week");
        return;
    }
    writeline(out, markedif(marked && coming->begun, std::string(coming->begun ? "now" : "next") +
                                                         "\t" + dayname(coming->what.day) + " " +
                                                         datetext(coming->on) + "\t" +
                                                         slottimes(slots[coming->what.slot]) +
                                                         "\t" + std::string(coming->what.entry)));
}
