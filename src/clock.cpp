// The clock as the options need it, and the instants of local times from the time zone's own
// answers.
#include "clock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "dates.h"
#include "messages.h"

namespace {

using std::chrono::sys_days;

static_assert(namesyear(messages::clocktoolateutc, lastyear) &&
                  namesyear(messages::clocktoolatelocal, lastyear) &&
                  namesyear(messages::badepoch, lastyear) &&
                  namesyear(messages::clocktooearly, firstclockyear),
              "the clock's messages name the years it may stand in");

} // namespace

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
        tell(err, failure);
        return std::nullopt;
    }
    return clockreading{now, date{std::chrono::year(local.tm_year + 1900),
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
        tell(err, messages::badepoch);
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
