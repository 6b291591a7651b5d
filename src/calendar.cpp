// A batch's built-in week as an iCalendar file (RFC 5545) that calendar programs import.
#include "calendar.h"

#include <ctime>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "timetabledata.h"

namespace {

constexpr std::size_t foldlength = 75; // the most octets of a content line before it folds
constexpr std::string_view lineend = "\r\n";

// The day names in the events' UIDs, from Monday, as the rows of a timetable run.
constexpr const char* uiddays[] = {"monday", "tuesday",  "wednesday", "thursday",
                                   "friday", "saturday", "sunday"};
static_assert(std::size(uiddays) == lastdayrow - firstdayrow + 1);

constexpr std::string_view slotletters = "ABCDEFGH";
static_assert(slotletters.size() == lastslotcolumn - firstslotcolumn + 1);

constexpr int daysperweek = 7;
constexpr int monthsperyear = 12;
constexpr int hoursperday = 24;

// A time of day from a slot's header, such as 8:30 or 14:00.
struct clocktime {
    int hour;
    int minute;
};

// Returns the text without its leading and trailing blanks.
std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Reads a time of day written H:MM or HH:MM from the front of text, and takes it off.
std::optional<clocktime> readtimeofday(std::string_view& text)
{
    int hour = 0;
    std::size_t at = 0;
    for (; at < text.size() && at < 2 && text[at] >= '0' && text[at] <= '9'; ++at)
        hour = hour * 10 + (text[at] - '0');
    if (at == 0 || at + 3 > text.size() || text[at] != ':' || text[at + 1] < '0' ||
        text[at + 1] > '5' || text[at + 2] < '0' || text[at + 2] > '9' || hour >= hoursperday)
        return std::nullopt;
    const int minute = (text[at + 1] - '0') * 10 + (text[at + 2] - '0');
    text.remove_prefix(at + 3);
    return clocktime{hour, minute};
}

// Returns the start and the end of a slot from its header, such as 8:30-9:30, or nothing.
std::optional<std::pair<clocktime, clocktime>> slottimes(std::string_view header)
{
    const std::optional<clocktime> start = readtimeofday(header);
    if (!start || header.empty() || header.front() != '-')
        return std::nullopt;
    header.remove_prefix(1);
    const std::optional<clocktime> end = readtimeofday(header);
    if (!end || !header.empty())
        return std::nullopt;
    return std::pair{*start, *end};
}

// True for the leap years of the Gregorian calendar.
bool leapyear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Returns the count of days in the month.
int monthlength(int year, int month)
{
    constexpr int lengths[monthsperyear] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapyear(year) ? 29 : lengths[month - 1];
}

// Returns the days from 1970-01-01 to the date, negative before it.
long daysfromcivil(civildate date)
{
    // The civil-from-days count of a proleptic Gregorian calendar, by eras of 400 years.
    const long year = date.year - (date.month <= 2 ? 1 : 0);
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearofera = year - era * 400;
    const long month = date.month + (date.month > 2 ? -3 : 9);
    const long dayofyear = (153 * month + 2) / 5 + date.day - 1;
    const long dayofera = yearofera * 365 + yearofera / 4 - yearofera / 100 + dayofyear;
    return era * 146097 + dayofera - 719468;
}

// Returns the date the days from 1970-01-01 fall on.
civildate civilfromdays(long days)
{
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayofera = days - era * 146097;
    const long yearofera =
        (dayofera - dayofera / 1460 + dayofera / 36524 - dayofera / 146096) / 365;
    const long dayofyear = dayofera - (365 * yearofera + yearofera / 4 - yearofera / 100);
    const long month = (5 * dayofyear + 2) / 153;
    const auto day = static_cast<int>(dayofyear - (153 * month + 2) / 5 + 1);
    const auto monthofyear = static_cast<int>(month < 10 ? month + 3 : month - 9);
    const auto year = static_cast<int>(yearofera + era * 400 + (monthofyear <= 2 ? 1 : 0));
    return {year, monthofyear, day};
}

// Returns the weekday of the days from 1970-01-01: 0 for Monday to 6 for Sunday.
int weekday(long days)
{
    // 1970-01-01 was a Thursday.
    constexpr long thursday = 3;
    return static_cast<int>(((days + thursday) % daysperweek + daysperweek) % daysperweek);
}

// Returns the number written with at least this many digits, zeros in front.
std::string digits(int number, std::size_t width)
{
    std::string text = std::to_string(number);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

// Returns the date and the time as iCalendar writes a local time: YYYYMMDDTHHMMSS.
std::string localstamp(civildate date, clocktime time)
{
    return digits(date.year, 4) + digits(date.month, 2) + digits(date.day, 2) + "T" +
           digits(time.hour, 2) + digits(time.minute, 2) + "00";
}

// Returns the time in UTC as iCalendar writes it: YYYYMMDDTHHMMSSZ.
std::string utcstamp(std::time_t when)
{
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

} // namespace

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

std::string datetext(civildate date)
{
    return digits(date.year, 4) + "-" + digits(date.month, 2) + "-" + digits(date.day, 2);
}

civildate lateststart(int weeks)
{
    constexpr civildate lastday{lastyear, monthsperyear, 31};
    return civilfromdays(daysfromcivil(lastday) - static_cast<long>(weeks) * daysperweek + 1);
}

bool notafter(civildate first, civildate second)
{
    return std::tie(first.year, first.month, first.day) <=
           std::tie(second.year, second.month, second.day);
}

std::optional<civildate> parsedate(std::string_view text)
{
    // YYYY-MM-DD: the year, the month and the day at their places, dashes between them.
    constexpr std::size_t length = 10;
    if (text.size() != length || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const auto number = [text](std::size_t from, std::size_t count) -> std::optional<int> {
        int value = 0;
        for (const char ch : text.substr(from, count)) {
            if (ch < '0' || ch > '9')
                return std::nullopt;
            value = value * 10 + (ch - '0');
        }
        return value;
    };
    const std::optional<int> year = number(0, 4);
    const std::optional<int> month = number(5, 2);
    const std::optional<int> day = number(8, 2);
    if (!year || !month || !day || *year < firstyear || *year > lastyear || *month < 1 ||
        *month > monthsperyear || *day < 1 || *day > monthlength(*year, *month))
        return std::nullopt;
    return civildate{*year, *month, *day};
}

std::optional<int> parseweeks(std::string_view text)
{
    if (text.empty() || text.size() > 2)
        return std::nullopt;
    int weeks = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        weeks = weeks * 10 + (ch - '0');
    }
    if (weeks < fewestweeks || weeks > mostweeks)
        return std::nullopt;
    return weeks;
}

void writeics(int batch, civildate from, int weeks, std::time_t stamp, std::ostream& out)
{
    if (batch < 1 || batch > batchcount)
        return;
    const timetablegrid grid = builtintimetable(batch);
    const std::string name(batchnames[batch - 1]);
    const std::string dtstamp = "DTSTAMP:" + utcstamp(stamp);
    const long start = daysfromcivil(from);
    writecontentline(out, "BEGIN:VCALENDAR");
    writecontentline(out, "VERSION:2.0");
    writecontentline(out, "PRODID:-//timetable//timetable " TIMETABLE_VERSION "//EN");
    writecontentline(out, "CALSCALE:GREGORIAN");
    writecontentline(out, "X-WR-CALNAME:" + icstext("Timetable " + name));
    const int startday = weekday(start);
    for (int row = firstdayrow; row <= lastdayrow; ++row) {
        const int day = row - firstdayrow;
        const civildate date = civilfromdays(start + (day - startday + daysperweek) % daysperweek);
        for (int column = firstslotcolumn; column <= lastslotcolumn; ++column) {
            const std::string_view entry = trimmed(celltext(grid.cells[row][column]));
            const auto times = slottimes(celltext(grid.cells[0][column]));
            if (entry.empty() || !times)
                continue;
            const char slot = slotletters[static_cast<std::size_t>(column - firstslotcolumn)];
            writecontentline(out, "BEGIN:VEVENT");
            writecontentline(out, "UID:" + name + "-" + uiddays[day] + "-" + slot + "@timetable");
            writecontentline(out, dtstamp);
            writecontentline(out, "DTSTART:" + localstamp(date, times->first));
            writecontentline(out, "DTEND:" + localstamp(date, times->second));
            writecontentline(out, "RRULE:FREQ=WEEKLY;COUNT=" + std::to_string(weeks));
            writecontentline(out, "SUMMARY:" + icstext(entry));
            writecontentline(out, "DESCRIPTION:" + icstext("Batch " + name));
            writecontentline(out, "END:VEVENT");
        }
    }
    writecontentline(out, "END:VCALENDAR");
}
