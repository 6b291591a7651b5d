// A request's values as they are given, each checked, and what the clock and the time zone
// settle of the rest before its answer is made.
#include "request.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batches.h"
#include "clock.h"
#include "console.h"
#include "dates.h"
#include "messages.h"
#include "shown.h"

std::optional<int> batchnamed(std::string_view name)
{
    // A name is read without the blanks around it, as a roll number is; blanks inside it stay.
    std::string_view bare = name;
    while (!bare.empty() && iswhite(bare.front()))
        bare.remove_prefix(1);
    while (!bare.empty() && iswhite(bare.back()))
        bare.remove_suffix(1);
    for (int batch = 1; batch <= batchcount; ++batch) {
        const std::string_view known = batches[batch - 1].name;
        const bool same =
            bare.size() == known.size() &&
            std::equal(bare.begin(), bare.end(), known.begin(), [](char typed, char letter) {
                return std::toupper(static_cast<unsigned char>(typed)) == letter;
            });
        if (same)
            return batch;
    }
    // The sign-in reads the nine characters that follow any blanks, each of them.
    char entry[rollentrylength];
    std::size_t taken = 0;
    for (const char ch : name) {
        if (iswhite(ch))
            continue;
        if (taken == rollentrylength)
            return std::nullopt;
        entry[taken++] = ch;
    }
    if (taken != rollentrylength)
        return std::nullopt;
    const int category = categoryfor(entry, "");
    if (batchfor(category) == nullptr)
        return std::nullopt;
    return category;
}

checked<int> checkbatch(std::string_view value)
{
    if (const std::optional<int> category = batchnamed(value))
        return {category, ""};
    return {std::nullopt, "no batch for " + quoted(value)};
}

namespace {

// Returns the misuse of an option whose value is not of the form named, in the years from first to
// the last.
std::string notwithin(std::string_view option, std::string_view form, std::chrono::year first,
                      std::string_view value)
{
    return std::string(option) + " takes " + std::string(form) + " from " +
           std::to_string(static_cast<int>(first)) + " to " +
           std::to_string(static_cast<int>(lastyear)) + ", not " + quoted(value);
}

} // namespace

checked<date> checkdate(std::string_view option, std::string_view value)
{
    if (const std::optional<date> day = parsedate(value))
        return {day, ""};
    return {std::nullopt, notwithin(option, "a date YYYY-MM-DD", firstyear, value)};
}

checked<localminute> checkminute(std::string_view option, std::string_view value)
{
    if (const std::optional<localminute> minute = parselocalminute(value))
        return {minute, ""};
    return {std::nullopt, notwithin(option, "a time YYYY-MM-DDTHH:MM", firstclockyear, value)};
}

checked<int> checkcount(std::string_view option, std::string_view value, int fewest, int most)
{
    if (const std::optional<int> count = parsecount(value, fewest, most))
        return {count, ""};
    return {std::nullopt, std::string(option) + " takes a whole number from " +
                              std::to_string(fewest) + " to " + std::to_string(most) + ", not " +
                              quoted(value)};
}

checked<colorwhen> checkcolor(std::string_view option, std::string_view value)
{
    for (std::size_t at = 0; at < std::size(colorwhennames); ++at)
        if (value == colorwhennames[at])
            return {static_cast<colorwhen>(at), ""};
    return {std::nullopt,
            std::string(option) + " takes auto, never or always, not " + quoted(value)};
}

bool marksanswer(const request& asked, bool terminal, const char* nocolor, const char* term)
{
    const bool marking =
        asked.what == answer::grid || asked.what == answer::day || asked.what == answer::next;
    if (!marking || asked.json || asked.color == colorwhen::never)
        return false;
    if (asked.color == colorwhen::always)
        return true;
    const bool unset = nocolor == nullptr || *nocolor == '\0';
    const bool named = term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
    return terminal && unset && named;
}

namespace {

static_assert(std::size(colorwhennames) == static_cast<std::size_t>(colorwhen::always) + 1,
              "each WHEN has its name");

// True when the request needs the clock: an export's start, or its stamp where SOURCE_DATE_EPOCH
// is not set, or today or now where no date or time stands for them.
bool needsclock(const request& asked, bool epochset)
{
    switch (asked.what) {
    case answer::help:
    case answer::version:
    case answer::week:
    case answer::grid:
    case answer::courses:
    case answer::find: return false;
    case answer::ics: return !asked.from || !epochset;
    case answer::day: return !asked.day;
    case answer::next: return !asked.at;
    }
    return false;
}

// Puts into the request what the clock reading stands for where nothing given does, and the
// instant that --at names; checks the request's dates. Returns the text of a misuse, or nothing.
std::string settledates(request& asked, const std::optional<clockreading>& clock)
{
    if (clock) {
        if (!asked.from)
            asked.from = clock->today;
        if (!asked.day)
            asked.day = clock->today;
        asked.moment = clock;
    }
    if (asked.at) {
        // The time zone is read now, while the program may still open its file.
        tzset();
        const std::vector<std::time_t> instants = instantsof(*asked.at);
        if (instants.empty()) {
            return "--at " + minutetext(*asked.at) +
                   " is a time that the local clock does not show";
        }
        asked.moment = clockreading{instants.front(), asked.at->day};
    }
    if (asked.what == answer::day) {
        // A span of one day may start on the last day of the last year, past which no date given
        // or read from the clock falls: only a span of two days or more is refused.
        const date lastfrom = lastspanstart(asked.days);
        if (*asked.day > lastfrom) {
            return "a span of " + std::to_string(asked.days) + " days starts on " +
                   datetext(lastfrom) + " at the latest, not " + datetext(*asked.day);
        }
    }
    if (asked.what != answer::ics)
        return {};
    const date latest = lateststart(asked.weeks);
    if (*asked.from > latest)
        return "an export of " + std::to_string(asked.weeks) +
               (asked.weeks == 1 ? " week" : " weeks") + " starts on " + datetext(latest) +
               " at the latest, not " + datetext(*asked.from);
    return {};
}

} // namespace

std::optional<unsettled> settletimes(request& asked, std::ostream& err)
{
    const char* const epoch = asked.what == answer::ics ? std::getenv(epochname) : nullptr;
    std::optional<clockreading> clock;
    if (needsclock(asked, epoch != nullptr)) {
        clock = readclock(err);
        if (!clock)
            return unsettled{exitfailed, ""};
    } else if (asked.marked && !asked.at) {
        // Today is read for the marks alone: auto writes the answer unmarked, untold, where the
        // clock cannot be read, and always fails as an answer that needs the clock does.
        std::ostringstream untold;
        clock = readclock(asked.color == colorwhen::always ? err : untold);
        if (!clock && asked.color == colorwhen::always)
            return unsettled{exitfailed, ""};
        asked.marked = clock.has_value();
    }
    if (asked.what == answer::ics) {
        asked.stamp = epoch != nullptr ? epochstamp(epoch, err) : clock->now;
        if (!asked.stamp)
            return unsettled{exitmisuse, ""};
    }
    if (std::string misuse = settledates(asked, clock); !misuse.empty())
        return unsettled{exitmisuse, std::move(misuse)};
    return std::nullopt;
}
