// The program's dates: the dates, local times and week counts that the arguments write, and the
// texts that the answers write of them.
#include "dates.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "week.h"

using std::chrono::sys_days;

std::string digits(long number, std::size_t width)
{
    // A number already as wide as width or wider is kept whole, never cut: 7 at width 2 gives
    // "07", 123 at width 2 stays "123".
    std::string text = std::to_string(number);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

std::string compactdate(date day)
{
    return digits(static_cast<int>(day.year()), 4) + digits(static_cast<unsigned>(day.month()), 2) +
           digits(static_cast<unsigned>(day.day()), 2);
}

std::optional<date> parsedate(std::string_view text)
{
    // YYYY-MM-DD: the year, the month and the day at their places, dashes between them.
    constexpr std::size_t length = 10;
    // The length is tested first, so the fixed positions read here and below lie within the text.
    if (text.size() != length || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    // Parsing as unsigned refuses a sign, and wholenumber refuses leftovers, so a part such as
    // "-1" or "1a" gives nothing.
    const std::optional<unsigned> year = wholenumber<unsigned>(text.substr(0, 4));
    const std::optional<unsigned> month = wholenumber<unsigned>(text.substr(5, 2));
    const std::optional<unsigned> day = wholenumber<unsigned>(text.substr(8, 2));
    if (!year || !month || !day)
        return std::nullopt;
    const date parsed{std::chrono::year(static_cast<int>(*year)), std::chrono::month(*month),
                      std::chrono::day(*day)};
    // Two digits can still write month 13 or 30 February, which ok() refuses; year 0000 passes
    // ok() and falls to the range check.
    if (!parsed.ok() || parsed.year() < firstyear || parsed.year() > lastyear)
        return std::nullopt;
    return parsed;
}

std::string datetext(date day)
{
    // The cuts at 4 and 6 rely on a year of exactly four characters, which holds for years 1 to
    // 9999.
    const std::string compact = compactdate(day);
    return compact.substr(0, 4) + "-" + compact.substr(4, 2) + "-" + compact.substr(6, 2);
}

date lateststart(int weeks)
{
    const date lastday = lastyear / std::chrono::December / std::chrono::last;
    // The start day counts as one of the 7 * weeks days, hence the 1 taken off: one week gives
    // 9999-12-25, whose seventh day is 31 December.
    return sys_days(lastday) - std::chrono::days(7L * weeks - 1);
}

std::optional<int> parsecount(std::string_view text, int fewest, int most)
{
    // Leading zeros count towards the length: with most at 53, "07" is read as 7 but "007" is
    // refused.
    if (text.size() > std::to_string(most).size())
        return std::nullopt;
    const std::optional<unsigned> count = wholenumber<unsigned>(text);
    // The bounds are compared as unsigned, so neither may be negative.
    if (!count || *count < static_cast<unsigned>(fewest) || *count > static_cast<unsigned>(most))
        return std::nullopt;
    return static_cast<int>(*count);
}

date lastspanstart(int count)
{
    const date lastday = lastyear / std::chrono::December / std::chrono::last;
    // A count of 1 gives 31 December 9999 itself; 366 gives 9998-12-31.
    return sys_days(lastday) - std::chrono::days(count - 1);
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
    // The clock's first year is later than parsedate's, so it needs its own check; hour 24 is
    // refused, midnight being 00:00.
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

int dayrowof(date day)
{
    // The weekday is computed from the day count, so the date must be one that exists.
    return dayrow(std::chrono::weekday(sys_days(day)));
}
