// The program's arguments: --help, --version, a batch's week with --week, and the week as an
// iCalendar file with --ics; the refusal of any other.
#include "arguments.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calendar.h"
#include "console.h"
#include "session.h"
#include "timetabledata.h"

namespace {

constexpr std::string_view usage =
    "usage: timetable [--help | --version | --week BATCH | --ics BATCH [--from YYYY-MM-DD] "
    "[--weeks N]]";
constexpr std::string_view help =
    "Shows batches D1 to D4 their weekly class timetables at the console: sign in\n"
    "with a nine-character roll number on standard input, then choose from the menu.\n"
    "--week BATCH writes the week of batch D1 to D4, or of a roll number's batch;\n"
    "--ics BATCH writes it as an iCalendar file, starting --from a date (today by\n"
    "default) and repeated for --weeks N weeks, 1 to 53 (15 by default).\n"
    "The administrator's access code comes from the environment variable\n"
    "TIMETABLE_ADMIN: exactly six lowercase letters a to z.\n"
    "The manual page, timetable(1), says the rest.\n";
constexpr std::string_view versionline = "timetable " TIMETABLE_VERSION;

constexpr const char* epochname = "SOURCE_DATE_EPOCH";

constexpr unsigned char lastcontrol = 0x1f;
constexpr unsigned char del = 0x7f;
constexpr unsigned char c1lead = 0xc2; // the first byte of U+0080 to U+00BF in UTF-8
constexpr unsigned char c1last = 0x9f;

// Appends the byte as a backslash and three octal digits.
void appendoctal(std::string& shown, unsigned char byte)
{
    constexpr unsigned digitbits = 3;
    constexpr unsigned digitmask = 7;
    shown.push_back('\\');
    for (unsigned shift = 2 * digitbits;; shift -= digitbits) {
        shown.push_back(static_cast<char>('0' + ((byte >> shift) & digitmask)));
        if (shift == 0)
            break;
    }
}

// Returns the length of the well-formed UTF-8 sequence of more than one byte that text starts
// with, or 0: no overlong form, no surrogate, nothing past U+10FFFF.
std::size_t utf8sequence(std::string_view text)
{
    // Each lead byte's length and the range its second byte must fall in; the bytes after the
    // second are 0x80 to 0xBF.
    struct leadrange {
        std::size_t length;
        unsigned char first, last; // the lead bytes
        unsigned char secondfirst, secondlast;
    };
    constexpr leadrange leads[] = {
        {2, 0xc2, 0xdf, 0x80, 0xbf}, {3, 0xe0, 0xe0, 0xa0, 0xbf}, {3, 0xe1, 0xec, 0x80, 0xbf},
        {3, 0xed, 0xed, 0x80, 0x9f}, {3, 0xee, 0xef, 0x80, 0xbf}, {4, 0xf0, 0xf0, 0x90, 0xbf},
        {4, 0xf1, 0xf3, 0x80, 0xbf}, {4, 0xf4, 0xf4, 0x80, 0x8f},
    };
    if (text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    for (const leadrange& each : leads) {
        if (lead < each.first || lead > each.last)
            continue;
        if (text.size() < each.length)
            return 0;
        for (std::size_t at = 1; at < each.length; ++at) {
            const auto byte = static_cast<unsigned char>(text[at]);
            const unsigned char low = at == 1 ? each.secondfirst : 0x80;
            const unsigned char high = at == 1 ? each.secondlast : 0xbf;
            if (byte < low || byte > high)
                return 0;
        }
        return each.length;
    }
    return 0;
}

// Tells a misuse on err, with the usage after it; returns nothing, as a refused request.
std::nullopt_t misuse(std::ostream& err, const std::string& message)
{
    err << "timetable: " << message << '\n' << usage << std::endl;
    return std::nullopt;
}

// Returns the argument quoted as a refusal shows it.
std::string quoted(std::string_view argument)
{
    return "'" + visible(argument) + "'";
}

} // namespace

std::string visible(std::string_view argument)
{
    std::string shown;
    shown.reserve(argument.size());
    for (std::size_t i = 0; i < argument.size();) {
        const auto byte = static_cast<unsigned char>(argument[i]);
        if (byte <= lastcontrol || byte == del) {
            appendoctal(shown, byte);
            ++i;
            continue;
        }
        if (byte < del) {
            shown.push_back(argument[i++]);
            continue;
        }
        const std::size_t length = utf8sequence(argument.substr(i));
        const bool c1 =
            byte == c1lead && length == 2 && static_cast<unsigned char>(argument[i + 1]) <= c1last;
        if (length == 0 || c1) {
            // A byte of no well-formed character, or a control character of the second range:
            // each of its bytes in octal.
            for (const std::size_t end = i + std::max<std::size_t>(length, 1); i < end; ++i)
                appendoctal(shown, static_cast<unsigned char>(argument[i]));
            continue;
        }
        shown.append(argument.substr(i, length));
        i += length;
    }
    return shown;
}

std::optional<int> batchnamed(std::string_view name)
{
    for (std::size_t i = 0; i < std::size(batchnames); ++i)
        if (name == batchnames[i])
            return static_cast<int>(i) + 1;
    if (name.size() != rollentrylength)
        return std::nullopt;
    char entry[rollentrylength];
    name.copy(entry, rollentrylength);
    const int category = categoryfor(entry, "");
    if (category < 1 || category > batchcount)
        return std::nullopt;
    return category;
}

namespace {

// The options that take a value, and what their value is called when it is missing.
constexpr std::pair<std::string_view, std::string_view> valued[] = {
    {"--week", "a BATCH"},
    {"--ics", "a BATCH"},
    {"--from", "a date YYYY-MM-DD"},
    {"--weeks", "a number N"},
};

// Takes the value of one of the options that take one into the request; false after a misuse,
// which it tells on err.
bool takevalue(std::string_view option, std::string_view value, request& asked,
               std::optional<action>& exported, std::ostream& err)
{
    if (option == "--week" || option == "--ics") {
        if (exported) {
            misuse(err, "only one of --week and --ics may be given, once");
            return false;
        }
        exported = option == "--week" ? action::week : action::ics;
        const std::optional<int> batch = batchnamed(value);
        if (!batch) {
            misuse(err, "no batch for " + quoted(value));
            return false;
        }
        asked.batch = *batch;
        return true;
    }
    if (option == "--from") {
        asked.from = parsedate(value);
        if (!asked.from)
            misuse(err, "--from takes a date YYYY-MM-DD from " + std::to_string(firstyear) +
                            " to " + std::to_string(lastyear) + ", not " + quoted(value));
        return asked.from.has_value();
    }
    const std::optional<int> weeks = parseweeks(value);
    if (!weeks) {
        misuse(err, "--weeks takes a whole number from " + std::to_string(fewestweeks) + " to " +
                        std::to_string(mostweeks) + ", not " + quoted(value));
        return false;
    }
    asked.weeks = *weeks;
    return true;
}

} // namespace

std::optional<request> readarguments(const std::vector<std::string_view>& arguments,
                                     std::ostream& err)
{
    std::optional<action> exported; // --week or --ics
    request asked;
    bool given[std::size(valued)] = {};
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // The first --help or --version is answered, and nothing after it is read.
        if (argument == "--help" || argument == "--version") {
            asked.what = argument == "--help" ? action::help : action::version;
            return asked;
        }
        const auto* option =
            std::find_if(std::begin(valued), std::end(valued),
                         [argument](const auto& each) { return each.first == argument; });
        if (option == std::end(valued))
            return misuse(err, "unexpected argument " + quoted(argument));
        bool& seen = given[static_cast<std::size_t>(option - std::begin(valued))];
        // A second --week or --ics is told as a second export.
        if (seen && argument != "--week" && argument != "--ics")
            return misuse(err, std::string(argument) + " may be given only once");
        seen = true;
        if (i + 1 == arguments.size())
            return misuse(err, std::string(argument) + " needs " + std::string(option->second));
        if (!takevalue(argument, arguments[++i], asked, exported, err))
            return std::nullopt;
    }
    const auto wasgiven = [&given](std::string_view name) {
        for (std::size_t at = 0; at < std::size(valued); ++at)
            if (valued[at].first == name)
                return given[at];
        return false;
    };
    const bool periodgiven = wasgiven("--from") || wasgiven("--weeks");
    if (!exported || (periodgiven && *exported != action::ics))
        return misuse(err, "--from and --weeks go with --ics");
    asked.what = *exported;
    return asked;
}

std::optional<clockreading> clockfrom(const char* epoch, std::time_t now, bool unreadable,
                                      std::ostream& err)
{
    clockreading reading;
    reading.stamp = now;
    if (epoch != nullptr) {
        char* end = nullptr;
        errno = 0;
        const unsigned long long seconds = std::strtoull(epoch, &end, 10);
        const bool whole =
            *epoch >= '0' && *epoch <= '9' && *end == '\0' && errno == 0 &&
            seconds <= static_cast<unsigned long long>(std::numeric_limits<std::time_t>::max());
        reading.stamp = whole ? static_cast<std::time_t>(seconds) : -1;
        unreadable = false;
    }
    std::tm local{};
    std::tm utc{};
    const bool dated = !unreadable && reading.stamp >= 0 &&
                       localtime_r(&reading.stamp, &local) != nullptr &&
                       gmtime_r(&reading.stamp, &utc) != nullptr &&
                       local.tm_year + 1900 <= lastclockyear && utc.tm_year + 1900 <= lastclockyear;
    if (dated) {
        reading.today = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
        return reading;
    }
    err << "timetable: ";
    if (epoch != nullptr)
        err << epochname << " must be a whole number of seconds before the year "
            << lastclockyear + 1;
    else if (unreadable)
        err << "cannot read the clock";
    else if (reading.stamp < 0)
        err << "the clock is set before 1970";
    else
        err << "the clock is set past the year " << lastclockyear;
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

bool settlestart(request& asked, const clockreading& now, std::ostream& err)
{
    if (asked.what != action::ics)
        return true;
    const civildate start = asked.from.value_or(now.today);
    const civildate latest = lateststart(asked.weeks);
    if (!notafter(start, latest)) {
        misuse(err, "an export of " + std::to_string(asked.weeks) +
                        (asked.weeks == 1 ? " week" : " weeks") + " starts on " + datetext(latest) +
                        " at the latest, not " + datetext(start));
        return false;
    }
    asked.from = start;
    return true;
}

int answer(const request& asked, const clockreading& now, std::ostream& out, std::ostream& err)
{
    switch (asked.what) {
    case action::help: out << usage << '\n' << help; break;
    case action::version: out << versionline << '\n'; break;
    case action::week: fulltimetable(asked.batch, out); break;
    case action::ics:
        writeics(asked.batch, asked.from.value_or(now.today), asked.weeks, now.stamp, out);
        break;
    }
    if (!out.flush()) {
        err << cannotwrite << std::endl;
        return exitfailed;
    }
    return exitdone;
}
