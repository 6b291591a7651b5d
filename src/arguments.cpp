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
constexpr unsigned char c1first = 0x80;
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
    for (std::size_t i = 0; i < argument.size(); ++i) {
        const auto byte = static_cast<unsigned char>(argument[i]);
        const bool c1 = byte == c1lead && i + 1 < argument.size() &&
                        static_cast<unsigned char>(argument[i + 1]) >= c1first &&
                        static_cast<unsigned char>(argument[i + 1]) <= c1last;
        if (c1) {
            appendoctal(shown, byte);
            appendoctal(shown, static_cast<unsigned char>(argument[++i]));
        } else if (byte <= lastcontrol || byte == del) {
            appendoctal(shown, byte);
        } else {
            shown.push_back(argument[i]);
        }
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
    std::optional<action> answered; // the first of --help and --version
    std::optional<action> exported; // --week or --ics
    request asked;
    bool periodgiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "--version") {
            if (!answered)
                answered = argument == "--help" ? action::help : action::version;
            continue;
        }
        const auto* option =
            std::find_if(std::begin(valued), std::end(valued),
                         [argument](const auto& each) { return each.first == argument; });
        if (option == std::end(valued))
            return misuse(err, "unexpected argument " + quoted(argument));
        if (i + 1 == arguments.size())
            return misuse(err, std::string(argument) + " needs " + std::string(option->second));
        if (!takevalue(argument, arguments[++i], asked, exported, err))
            return std::nullopt;
        periodgiven = periodgiven || argument == "--from" || argument == "--weeks";
    }
    if (answered) {
        asked.what = *answered;
        return asked;
    }
    if (!exported || (periodgiven && *exported != action::ics))
        return misuse(err, "--from and --weeks go with --ics");
    asked.what = *exported;
    return asked;
}

std::optional<clockreading> readclock(std::ostream& err)
{
    clockreading now;
    now.stamp = std::time(nullptr);
    const char* epoch = std::getenv(epochname);
    if (epoch != nullptr) {
        char* end = nullptr;
        errno = 0;
        const unsigned long long seconds = std::strtoull(epoch, &end, 10);
        const bool whole =
            *epoch >= '0' && *epoch <= '9' && *end == '\0' && errno == 0 &&
            seconds <= static_cast<unsigned long long>(std::numeric_limits<std::time_t>::max());
        now.stamp = whole ? static_cast<std::time_t>(seconds) : -1;
    }
    // The time zone is read now, while the program may still open its file.
    tzset();
    std::tm local{};
    std::tm utc{};
    const bool dated = now.stamp >= 0 && localtime_r(&now.stamp, &local) != nullptr &&
                       gmtime_r(&now.stamp, &utc) != nullptr && local.tm_year + 1900 <= lastyear &&
                       utc.tm_year + 1900 <= lastyear;
    if (!dated) {
        err << "timetable: " << (epoch != nullptr ? epochname : "the clock")
            << " must be a whole number of seconds before the year " << lastyear + 1 << std::endl;
        return std::nullopt;
    }
    now.today = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    return now;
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
