// The dates of the program: the clock and today's date, the export's start and length, and a
// batch's built-in week as an iCalendar file (RFC 5545) that calendar programs import.
#include "calendar.h"

#include <algorithm>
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

// True when the text names the year, written in four digits, and no other number.
constexpr bool namesyear(std::string_view text, std::chrono::year year)
{
    const int number = static_cast<int>(year);
    const char written[] = {
        static_cast<char>('0' + number / 1000 % 10), static_cast<char>('0' + number / 100 % 10),
        static_cast<char>('0' + number / 10 % 10), static_cast<char>('0' + number % 10)};
    return text.find(std::string_view(written, 4)) != std::string_view::npos;
}
static_assert(namesyear(messages::clocktoolateutc, lastyear) &&
                  namesyear(messages::clocktoolatelocal, lastyear) &&
                  namesyear(messages::badepoch, lastyear) &&
                  namesyear(messages::clocktooearly, firstclockyear),
              "the clock's messages name the years it may stand in");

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

std::optional<localminute> parselocalminute(std::string_view text)
{
    // YYYY-MM-DDTHH:MM: the date, a T, and the hour and the minute with a colon between.
    constexpr std::size_t datelength = 10;
    constexpr std::size_t length = 16;
    if (text.size() != length || text[datelength] != 'T' || text[13] != ':')
        return std::nullopt;
    const std::optional<date> day = parsedate(text.substr(0, datelength));
    const std::optional<unsigned> hour = wholenumber<unsigned>(text.substr(11, 2));
    const std::optional<unsigned> minute = wholenumber<unsigned>(text.substr(14, 2));
    constexpr unsigned hoursperday = 24;
    if (!day || day->year() < firstclockyear || !hour || !minute || *hour >= hoursperday ||
        *minute >= static_cast<unsigned>(minutesperhour))
        return std::nullopt;
    return localminute{*day, {static_cast<int>(*hour), static_cast<int>(*minute)}};
}

std::string minutetext(const localminute& minute)
{
    return datetext(minute.day) + "T" + digits(minute.time.hour, 2) + ":" +
           digits(minute.time.minute, 2);
}

std::optional<clockreading> clockfrom(std::time_t now, bool unreadable, std::ostream& err)
{
    const int lastyearnumber = static_cast<int>(lastyear);
    std::tm local{};
    std::tm utc{};
    std::string_view failure;
    if (unreadable)
        failure = messages::clockunreadable;
    else if (now < 0)
        failure = messages::clocktooearly;
    else if (gmtime_r(&now, &utc) == nullptr || utc.tm_year + 1900 > lastyearnumber)
        failure = messages::clocktoolateutc;
    else if (localtime_r(&now, &local) == nullptr || local.tm_year + 1900 > lastyearnumber)
        failure = messages::clocktoolatelocal;
    if (!failure.empty()) {
        err << failure << std::endl;
        return std::nullopt;
    }
    return clockreading{now, now,
                        date{std::chrono::year(local.tm_year + 1900),
                             std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                             std::chrono::day(static_cast<unsigned>(local.tm_mday))}};
}

std::optional<clockreading> readclock(std::ostream& err)
{
    errno = 0;
    const std::time_t now = std::time(nullptr);
    const bool unreadable = now == static_cast<std::time_t>(-1) && errno != 0;
    // The time zone is read now, while the program may still open its file.
    tzset();
    return clockfrom(now, unreadable, err);
}

std::optional<std::time_t> epochstamp(const char* epoch, std::ostream& err)
{
    const std::optional<unsigned long long> seconds = wholenumber<unsigned long long>(epoch);
    const sys_days afterlast(
        date{lastyear + std::chrono::years(1), std::chrono::January, std::chrono::day(1)});
    const auto limit = static_cast<unsigned long long>(
        std::chrono::duration_cast<std::chrono::seconds>(afterlast.time_since_epoch()).count());
    if (!seconds || *seconds >= limit) {
        err << messages::badepoch << std::endl;
        return std::nullopt;
    }
    return static_cast<std::time_t>(*seconds);
}

namespace {

// The local minute that the clock shows at the instant, or nothing where the zone cannot say.
std::optional<localminute> shownat(std::time_t instant)
{
    std::tm shown{};
    if (localtime_r(&instant, &shown) == nullptr)
        return std::nullopt;
    return localminute{date{std::chrono::year(shown.tm_year + 1900),
                            std::chrono::month(static_cast<unsigned>(shown.tm_mon + 1)),
                            std::chrono::day(static_cast<unsigned>(shown.tm_mday))},
                       {shown.tm_hour, shown.tm_min}};
}

// True when the first local minute comes before the second.
bool earlier(const localminute& first, const localminute& second)
{
    if (first.day != second.day)
        return first.day < second.day;
    return minutesof(first.time) < minutesof(second.time);
}

// Returns the instants that may show the minute: the minute read as if in UTC, less each offset
// that the zone takes in the day and a half on each side of it.
std::vector<std::time_t> candidatesfor(const localminute& minute)
{
    constexpr int hourslooked = 36;
    constexpr long secondsperhour = 3600;
    const std::chrono::sys_seconds asutc = sys_days(minute.day) +
                                           std::chrono::hours(minute.time.hour) +
                                           std::chrono::minutes(minute.time.minute);
    const std::time_t base = asutc.time_since_epoch().count();
    std::vector<long> offsets;
    for (int hour = -hourslooked; hour <= hourslooked; ++hour) {
        const std::time_t near = base + hour * secondsperhour;
        std::tm shown{};
        if (localtime_r(&near, &shown) != nullptr &&
            std::find(offsets.begin(), offsets.end(), shown.tm_gmtoff) == offsets.end())
            offsets.push_back(shown.tm_gmtoff);
    }
    std::vector<std::time_t> candidates(offsets.size());
    std::transform(offsets.begin(), offsets.end(), candidates.begin(),
                   [base](long offset) { return base - offset; });
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    return candidates;
}

// Returns the first instant at which the local clock shows the minute or a later one: the instant
// of the jump, for a minute in a gap; nothing where none is near.
std::optional<std::time_t> firstinstantfrom(const localminute& minute)
{
    std::optional<std::time_t> before;
    std::optional<std::time_t> from;
    for (const std::time_t candidate : candidatesfor(minute)) {
        const std::optional<localminute> shown = shownat(candidate);
        if (!shown)
            continue;
        if (earlier(*shown, minute))
            before = candidate;
        else if (!from)
            from = candidate;
    }
    if (!from || !before || *before > *from)
        return from;
    // The clock shows an earlier minute at before and this one or a later one at from.
    std::time_t low = *before;
    std::time_t high = *from;
    while (high - low > 1) {
        const std::time_t middle = low + (high - low) / 2;
        const std::optional<localminute> shown = shownat(middle);
        if (shown && !earlier(*shown, minute))
            high = middle;
        else
            low = middle;
    }
    return high;
}

} // namespace

std::vector<std::time_t> instantsof(const localminute& minute)
{
    std::vector<std::time_t> found;
    for (const std::time_t candidate : candidatesfor(minute)) {
        std::tm shown{};
        if (localtime_r(&candidate, &shown) == nullptr || shown.tm_sec != 0)
            continue;
        const std::optional<localminute> minuteshown = shownat(candidate);
        if (minuteshown && minuteshown->day == minute.day &&
            minutesof(minuteshown->time) == minutesof(minute.time))
            found.push_back(candidate);
    }
    return found;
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

std::optional<comingclass> nextclass(const timetablegrid& grid, date today, std::time_t now)
{
    // Today, the days after it, and today's weekday again a week on, for the classes that start
    // before now; no day past the last year.
    for (int ahead = 0; ahead <= daysperweek; ++ahead) {
        const date on = sys_days(today) + std::chrono::days(ahead);
        if (on.year() > lastyear)
            break;
        for (const lesson& each : classesof(grid, dayofweek(on))) {
            const slotfacts& slot = slots[each.slot];
            // A class whose start the clock never shows does not take place; one whose end falls
            // in a gap ends as the clock jumps past it.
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

std::string slottimes(const slotfacts& slot)
{
    const auto written = [](clocktime time) {
        return digits(time.hour, 2) + ":" + digits(time.minute, 2);
    };
    return written(slot.start) + "-" + written(slot.end);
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
        writeline(out, slottimes(slots[each.slot]) + "\t" + std::string(each.entry));
}

void writecoming(const std::optional<comingclass>& coming, std::ostream& out)
{
    if (!coming) {
        writeline(out, "no classes in the week");
        return;
    }
    writeline(out, std::string(coming->begun ? "now" : "next") + "\t" + dayname(coming->what.day) +
                       " " + datetext(coming->on) + "\t" + slottimes(slots[coming->what.slot]) +
                       "\t" + std::string(coming->what.entry));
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
                                      std::string(times.code) + "-" + compactdate(from) +
                                      "@timetable");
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
