// The program's dates: the years they stand in, the dates, local times and week counts that the
// arguments write, and the texts that the answers write of them.
#ifndef TIMETABLE_DATES_H
#define TIMETABLE_DATES_H

#include <charconv>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "week.h"

// A day of the Gregorian calendar.
using date = std::chrono::year_month_day;

// The years that the program's dates stand in: an iCalendar file writes them with four digits.
// Every date that an answer names, an export's last occurrence, the clock's date in UTC and in the
// local time zone, and the dates of --date, --from and --at, falls within them.
constexpr std::chrono::year firstyear{1};
constexpr std::chrono::year lastyear{9999};

// The first year that the clock and --at may stand in.
constexpr std::chrono::year firstclockyear{1970};

// The number of weeks that an export repeats the week, and the default, a term.
constexpr int fewestweeks = 1;
constexpr int mostweeks = 53;
constexpr int termweeks = 15;

// The number of days that --day writes, from its date, and the most.
constexpr int fewestdays = 1;
constexpr int mostdays = 366;

// A minute of the local clock: a date and a time of day.
struct localminute {
    date day{};
    clocktime time{0, 0};
};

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

// True when the text names the year, written in four digits.
constexpr bool namesyear(std::string_view text, std::chrono::year year)
{
    const int number = static_cast<int>(year);
    const char written[] = {
        static_cast<char>('0' + number / 1000 % 10), static_cast<char>('0' + number / 100 % 10),
        static_cast<char>('0' + number / 10 % 10), static_cast<char>('0' + number % 10)};
    return text.find(std::string_view(written, 4)) != std::string_view::npos;
}

// Returns the number written with at least this many digits, zeros in front.
std::string digits(long number, std::size_t width);

// Returns the date that text writes as YYYY-MM-DD, or nothing for a malformed date, one that does
// not exist, or one outside the years above.
std::optional<date> parsedate(std::string_view text);

// Returns the date as YYYY-MM-DD.
std::string datetext(date day);

// Returns the date as YYYYMMDD.
std::string compactdate(date day);

// Returns the last date that an export of this many weeks may start on, so that its last
// occurrence still falls within the last year.
date lateststart(int weeks);

// Returns the count that text writes as a whole number from fewest to most, without a sign and
// with no more digits than most has, or nothing: the weeks of an export, the days of --day.
std::optional<int> parsecount(std::string_view text, int fewest, int most);

// Returns the last date from which a span of count days may run, so that its last day still
// falls within the last year.
date lastspanstart(int count);

// Returns the local minute that text writes as YYYY-MM-DDTHH:MM, on a 24-hour clock, in the years
// of the clock; or nothing.
std::optional<localminute> parselocalminute(std::string_view text);

// Returns the local minute as YYYY-MM-DDTHH:MM.
std::string minutetext(const localminute& minute);

// Returns the row of the day table that the date's weekday is.
int dayrowof(date day);

#endif
