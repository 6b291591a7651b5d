// The dates of the program: the clock and today's date, the export's start and length, and a
// batch's built-in week as an iCalendar file (RFC 5545) that calendar programs import.
#include "calendar.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "console.h"
#include "messages.h"
#include "timetabledata.h"

namespace {

constexpr std::size_t foldlength = 75; // the most octets of a content line before it folds
constexpr std::string_view lineend = "\r\n";

using std::chrono::sys_days;
using std::chrono::weekday;

// True when the text ends with the year, written in four digits.
constexpr bool endswithyear(std::string_view text, std::chrono::year year)
{
    const int number = static_cast<int>(year);
    const char written[] = {
        static_cast<char>('0' + number / 1000 % 10), static_cast<char>('0' + number / 100 % 10),
        static_cast<char>('0' + number / 10 % 10), static_cast<char>('0' + number % 10)};
    return text.ends_with(std::string_view(written, 4));
}
static_assert(endswithyear(messages::clocktoolate, lastclockyear) &&
                  endswithyear(messages::badepoch, lastclockyear + std::chrono::years(1)),
              "the clock's messages name the last year it may stand in");

constexpr int daysperweek = 7;

// Returns the whole number without a sign that text writes in full, or nothing.
template <typename number>
std::optional<number> wholenumber(std::string_view text)
{
    number value{};
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// Returns the number written with at least this many digits, zeros in front.
std::string digits(long number, std::size_t width)
{
    std::string text = std::to_string(number);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

// Returns the date as iCalendar writes one: YYYYMMDD.
std::string compactdate(date day)
{
    return digits(static_cast<int>(day.year()), 4) + digits(static_cast<unsigned>(day.month()), 2) +
           digits(static_cast<unsigned>(day.day()), 2);
}

// Returns the date and the time as iCalendar writes a local time: YYYYMMDDTHHMMSS.
std::string localstamp(date day, clocktime time)
{
    return compactdate(day) + "T" + digits(time.hour, 2) + digits(time.minute, 2) + "00";
}

// Returns the time in UTC as iCalendar writes it: YYYYMMDDTHHMMSSZ.
std::string utcstamp(std::time_t when)
{
    const std::chrono::sys_seconds instant{std::chrono::seconds(when)};
    const sys_days day = std::chrono::floor<std::chrono::days>(instant);
    const std::chrono::hh_mm_ss time(instant - day);
    return compactdate(date(day)) + "T" + digits(time.hours().count(), 2) +
           digits(time.minutes().count(), 2) + digits(time.seconds().count(), 2) + "Z";
}

// Returns the text without its leading and trailing blanks.
std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

std::optional<date> parsedate(std::string_view text)
{
    // YYYY-MM-DD: the year, the month and the day at their places, dashes between them.
    constexpr std::size_t length = 10;
    if (text.size() != length || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const std::optional<unsigned> year = wholenumber<unsigned>(text.substr(0, 4));
    const std::optional<unsigned> month = wholenumber<unsigned>(text.substr(5, 2));
    const std::optional<unsigned> day = wholenumber<unsigned>(text.substr(8, 2));
    if (!year || !month || !day)
        return std::nullopt;
    const date parsed{std::chrono::year(static_cast<int>(*year)), std::chrono::month(*month),
                      std::chrono::day(*day)};
    if (!parsed.ok() || parsed.year() < firstyear || parsed.year() > lastyear)
        return std::nullopt;
    return parsed;
}

std::string datetext(date day)
{
    const std::string compact = compactdate(day);
    return compact.substr(0, 4) + "-" + compact.substr(4, 2) + "-" + compact.substr(6, 2);
}

date lateststart(int weeks)
{
    const date lastday = lastyear / std::chrono::December / std::chrono::last;
    return sys_days(lastday) - std::chrono::days(7L * weeks - 1);
}

std::optional<int> parseweeks(std::string_view text)
{
    if (text.size() > 2)
        return std::nullopt;
    const std::optional<unsigned> weeks = wholenumber<unsigned>(text);
    if (!weeks || *weeks < fewestweeks || *weeks > mostweeks)
        return std::nullopt;
    return static_cast<int>(*weeks);
}

std::optional<clockreading> clockfrom(const char* epoch, std::time_t now, bool unreadable,
                                      std::ostream& err)
{
    clockreading reading;
    reading.stamp = now;
    if (epoch != nullptr) {
        const std::optional<unsigned long long> seconds = wholenumber<unsigned long long>(epoch);
        const bool whole = seconds && *seconds <= static_cast<unsigned long long>(
                                                      std::numeric_limits<std::time_t>::max());
        reading.stamp = whole ? static_cast<std::time_t>(*seconds) : -1;
        unreadable = false;
    }
    const int lastyearnumber = static_cast<int>(lastclockyear);
    std::tm local{};
    std::tm utc{};
    const bool dated =
        !unreadable && reading.stamp >= 0 && localtime_r(&reading.stamp, &local) != nullptr &&
        gmtime_r(&reading.stamp, &utc) != nullptr && local.tm_year + 1900 <= lastyearnumber &&
        utc.tm_year + 1900 <= lastyearnumber;
    if (dated) {
        reading.today = date{std::chrono::year(local.tm_year + 1900),
                             std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                             std::chrono::day(static_cast<unsigned>(local.tm_mday))};
        reading.minute = minutesof({local.tm_hour, local.tm_min});
        return reading;
    }
    if (epoch != nullptr)
        err << messages::badepoch;
    else if (unreadable)
        err << messages::clockunreadable;
    else if (reading.stamp < 0)
        err << messages::clocktooearly;
    else
        err << messages::clocktoolate;
    err << std::endl;
    return std::nullopt;
}

std::optional<clockreading> readclock(std::ostream& err)
{
    errno = 0;
    const std::time_t now = std::time(nullptr);
    const bool unreadable = now == static_cast<std::time_t>(-1) && errno != 0;
    // The time zone is read now, while the program may still open its file.
    tzset();
    return clockfrom(std::getenv(epochname), now, unreadable, err);
}

void writecontentline(std::ostream& out, std::string_view line)
{
    std::size_t room = foldlength;
    while (line.size() > room) {
        std::size_t cut = room;
        while (cut > 1 && (static_cast<unsigned char>(line[cut]) & 0xC0U) == 0x80U)
            --cut;
        out << line.substr(0, cut) << lineend << ' ';
        line.remove_prefix(cut);
        room = foldlength - 1;
    }
    out << line << lineend;
}

std::string icstext(std::string_view text)
{
    constexpr unsigned char lastcontrol = 0x1f;
    constexpr unsigned char del = 0x7f;
    std::string result;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char ch = text[at];
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\\' || ch == ';' || ch == ',') {
            result.push_back('\\');
            result.push_back(ch);
        } else if (ch == '\n' || ch == '\r') {
            result += "\\n";
            if (ch == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
                ++at;
        } else if (ch == '\t' || (byte > lastcontrol && byte != del)) {
            result.push_back(ch);
        }
    }
    return result;
}

int dayofweek(date day)
{
    return static_cast<int>(weekday(sys_days(day)).iso_encoding()) - 1;
}

std::string dayname(int dayofweek)
{
    std::string name(days[dayofweek].name);
    name.front() = static_cast<char>(name.front() - 'a' + 'A');
    return name;
}

std::vector<lesson> classesof(const timetablegrid& grid, int dayofweek)
{
    std::vector<lesson> found;
    for (int slot = 0; slot < slotcount; ++slot) {
        const std::string_view entry =
            trimmed(celltext(grid.cells[firstdayrow + dayofweek][firstslotcolumn + slot]));
        if (!entry.empty())
            found.push_back({dayofweek, slot, entry});
    }
    return found;
}

std::optional<comingclass> nextclass(const timetablegrid& grid, date today, int minute)
{
    // Today, the days after it, and today's weekday again a week on, for the classes that start
    // before the minute.
    for (int ahead = 0; ahead <= daysperweek; ++ahead) {
        const date on = sys_days(today) + std::chrono::days(ahead);
        for (const lesson& each : classesof(grid, dayofweek(on))) {
            const slotfacts& slot = slots[each.slot];
            if (ahead == 0 && minutesof(slot.end) <= minute)
                continue;
            return comingclass{each, on, ahead == 0 && minutesof(slot.start) <= minute};
        }
    }
    return std::nullopt;
}

void writeday(int batch, date day, std::ostream& out)
{
    if (batchfor(batch) == nullptr)
        return;
    const int weekday = dayofweek(day);
    writeline(out, dayname(weekday) + " " + datetext(day));
    // The classes' entries are views into the timetable, which must outlive them.
    const timetablegrid grid = builtintimetable(batch);
    const std::vector<lesson> classes = classesof(grid, weekday);
    if (classes.empty())
        writeline(out, "no classes");
    for (const lesson& each : classes)
        writeline(out, std::string(slots[each.slot].header) + "\t" + std::string(each.entry));
}

void writenext(int batch, const clockreading& now, std::ostream& out)
{
    if (batchfor(batch) == nullptr)
        return;
    const timetablegrid grid = builtintimetable(batch);
    writecoming(nextclass(grid, now.today, now.minute), out);
}

void writecoming(const std::optional<comingclass>& coming, std::ostream& out)
{
    if (!coming) {
        writeline(out, "no classes in the week");
        return;
    }
    writeline(out, std::string(coming->begun ? "now" : "next") + "\t" + dayname(coming->what.day) +
                       " " + datetext(coming->on) + "\t" +
                       std::string(slots[coming->what.slot].header) + "\t" +
                       std::string(coming->what.entry));
}

void writeics(int batch, date from, int weeks, std::time_t stamp, std::ostream& out)
{
    const batchfacts* known = batchfor(batch);
    if (known == nullptr)
        return;
    const timetablegrid grid = builtintimetable(batch);
    const std::string name(known->name);
    const std::string dtstamp = "DTSTAMP:" + utcstamp(stamp);
    const sys_days start(from);
    writecontentline(out, "BEGIN:VCALENDAR");
    writecontentline(out, "VERSION:2.0");
    writecontentline(out, "PRODID:-//timetable//timetable " TIMETABLE_VERSION "//EN");
    writecontentline(out, "CALSCALE:GREGORIAN");
    writecontentline(out, "X-WR-CALNAME:" + icstext("Timetable " + name));
    for (int day = 0; day < daycount; ++day) {
        // The rows run from Monday, which ISO numbers 1; the day is the first such on or after
        // the start.
        const date on = start + (weekday(static_cast<unsigned>(day + 1)) - weekday(start));
        for (const lesson& each : classesof(grid, day)) {
            const slotfacts& times = slots[each.slot];
            writecontentline(out, "BEGIN:VEVENT");
            writecontentline(out, "UID:" + name + "-" + std::string(days[day].name) + "-" +
                                      std::string(times.code) + "@timetable");
            writecontentline(out, dtstamp);
            writecontentline(out, "DTSTART:" + localstamp(on, times.start));
            writecontentline(out, "DTEND:" + localstamp(on, times.end));
            writecontentline(out, "RRULE:FREQ=WEEKLY;COUNT=" + std::to_string(weeks));
            writecontentline(out, "SUMMARY:" + icstext(each.entry));
            writecontentline(out, "DESCRIPTION:" + icstext("Batch " + name));
            writecontentline(out, "END:VEVENT");
        }
    }
    writecontentline(out, "END:VCALENDAR");
}
