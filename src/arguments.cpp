// The program's arguments: --help, --version, a batch's week with --week, the week as an
// iCalendar file with --ics, a day's classes with --day, the next class with --next; the refusal
// of any other.
#include "arguments.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calendar.h"
#include "messages.h"
#include "session.h"
#include "timetabledata.h"

namespace {

// What an option asks for, or the part of a request that it gives.
enum class optionkind { help, version, week, ics, day, next, from, weeks, date };

// An option: its name; what it asks for or gives; the name of its value in the usage, and what a
// misuse without it says it needs, both empty for an option without a value; the option that it
// goes with alone, or empty; and its part of the help, which follows its name and value there.
struct optionfacts {
    std::string_view name;
    optionkind kind;
    std::string_view value;
    // cppcheck-suppress unusedStructMember ; read through the pointer that the search returns
    std::string_view needs;
    std::string_view within;
    std::string_view help;
};

// The options, in the order the usage lists them.
constexpr optionfacts options[] = {
    {"--help", optionkind::help, "", "", "", ""},
    {"--version", optionkind::version, "", "", "", ""},
    {"--week", optionkind::week, "BATCH", "a BATCH", "",
     "writes the week of batch D1 to D4, or of a roll number's batch;\n"},
    {"--ics", optionkind::ics, "BATCH", "a BATCH", "",
     "writes it as an iCalendar file, starting --from a date (today by\n"
     "default) and repeated for --weeks N weeks, 1 to 53 (15 by default).\n"},
    {"--from", optionkind::from, "YYYY-MM-DD", "a date YYYY-MM-DD", "--ics", ""},
    {"--weeks", optionkind::weeks, "N", "a number N", "--ics", ""},
    {"--day", optionkind::day, "BATCH", "a BATCH", "",
     "writes its classes of one day, today or --date YYYY-MM-DD;\n"},
    {"--date", optionkind::date, "YYYY-MM-DD", "a date YYYY-MM-DD", "--day", ""},
    {"--next", optionkind::next, "BATCH", "a BATCH", "",
     "writes the class under way, or else the next one to start.\n"},
};
constexpr std::size_t optioncount = std::size(options);

constexpr std::string_view helpopening =
    "Shows batches D1 to D4 their weekly class timetables at the console: sign in\n"
    "with a nine-character roll number on standard input, then choose from the menu.\n";
constexpr std::string_view helpclosing =
    "The administrator's access code comes from the environment variable\n"
    "TIMETABLE_ADMIN: exactly six lowercase letters a to z.\n"
    "The manual page, timetable(1), says the rest.\n";

// The action that each option that names a batch asks for.
constexpr std::pair<optionkind, action> batchactions[] = {
    {optionkind::week, action::week},
    {optionkind::ics, action::ics},
    {optionkind::day, action::day},
    {optionkind::next, action::next},
};

// True for the options that name a batch and say what to write of it: only one of them may be
// given.
constexpr bool namesbatch(const optionfacts& option)
{
    return std::any_of(std::begin(batchactions), std::end(batchactions),
                       [&option](const auto& each) { return each.first == option.kind; });
}

// Returns the names of the options that the test picks, joined by commas and a last " and ".
template <typename test>
std::string names(test picks)
{
    std::vector<std::string_view> picked;
    for (const optionfacts& option : options)
        if (picks(option))
            picked.push_back(option.name);
    std::string joined;
    for (std::size_t at = 0; at < picked.size(); ++at) {
        const char* separator = at == 0 ? "" : at + 1 < picked.size() ? ", " : " and ";
        joined += separator + std::string(picked[at]);
    }
    return joined;
}

// Returns the option and its value as the usage and the help write them.
std::string withvalue(const optionfacts& option)
{
    return option.value.empty() ? std::string(option.name)
                                : std::string(option.name) + " " + std::string(option.value);
}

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
    err << messages::misuse << message << '\n' << usage() << std::endl;
    return std::nullopt;
}

// Returns the argument quoted as a refusal shows it.
std::string quoted(std::string_view argument)
{
    // Appended in turn: g++ 12 warns of an overlap that cannot be in "'" + text.
    std::string text(1, '\'');
    text += visible(argument);
    text.push_back('\'');
    return text;
}

// Takes the value of an option into the request; false after a misuse, which it tells on err.
bool takevalue(const optionfacts& option, std::string_view value, request& asked, std::ostream& err)
{
    switch (option.kind) {
    case optionkind::week:
    case optionkind::ics:
    case optionkind::day:
    case optionkind::next: {
        for (const auto& [kind, what] : batchactions)
            if (kind == option.kind)
                asked.what = what;
        const std::optional<int> batch = batchnamed(value);
        if (!batch) {
            misuse(err, "no batch for " + quoted(value));
            return false;
        }
        asked.batch = *batch;
        return true;
    }
    case optionkind::from:
    case optionkind::date: {
        std::optional<date>& taken = option.kind == optionkind::from ? asked.from : asked.on;
        taken = parsedate(value);
        if (!taken)
            misuse(err, std::string(option.name) + " takes a date YYYY-MM-DD from " +
                            std::to_string(static_cast<int>(firstyear)) + " to " +
                            std::to_string(static_cast<int>(lastyear)) + ", not " + quoted(value));
        return taken.has_value();
    }
    case optionkind::weeks: {
        const std::optional<int> weeks = parseweeks(value);
        if (!weeks) {
            misuse(err, "--weeks takes a whole number from " + std::to_string(fewestweeks) +
                            " to " + std::to_string(mostweeks) + ", not " + quoted(value));
            return false;
        }
        asked.weeks = *weeks;
        return true;
    }
    case optionkind::help:
    case optionkind::version: break;
    }
    return true;
}

// True when each option given that goes with another alone has that one beside it; false after a
// misuse, which it tells on err.
bool withtheirs(const bool (&given)[optioncount], const optionfacts* chosen, std::ostream& err)
{
    for (std::size_t at = 0; at < optioncount; ++at) {
        const optionfacts& option = options[at];
        if (!given[at] || option.within.empty() ||
            (chosen != nullptr && chosen->name == option.within))
            continue;
        const auto alike = [&option](const optionfacts& each) {
            return each.within == option.within;
        };
        const bool one = std::count_if(std::begin(options), std::end(options), alike) == 1;
        misuse(err,
               names(alike) + (one ? " goes with " : " go with ") + std::string(option.within));
        return false;
    }
    return true;
}

} // namespace

std::string usage()
{
    // The options without a value share the first line; each other one has a line of its own,
    // with the options that go with it.
    const std::string indent = "\n       timetable ";
    std::string text = "usage: timetable [";
    bool first = true;
    for (const optionfacts& option : options)
        if (option.value.empty()) {
            text += (first ? "" : " | ") + std::string(option.name);
            first = false;
        }
    text += "]";
    for (const optionfacts& option : options) {
        if (option.value.empty() || !option.within.empty())
            continue;
        text += indent + withvalue(option);
        for (const optionfacts& part : options)
            if (part.within == option.name)
                text += " [" + withvalue(part) + "]";
    }
    return text;
}

std::string help()
{
    std::string text = usage() + "\n" + std::string(helpopening);
    for (const optionfacts& option : options)
        if (!option.help.empty())
            text += withvalue(option) + " " + std::string(option.help);
    return text + std::string(helpclosing);
}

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
    for (int batch = 1; batch <= batchcount; ++batch)
        if (name == batches[batch - 1].name)
            return batch;
    if (name.size() != rollentrylength)
        return std::nullopt;
    char entry[rollentrylength];
    name.copy(entry, rollentrylength);
    const int category = categoryfor(entry, "");
    if (batchfor(category) == nullptr)
        return std::nullopt;
    return category;
}

std::optional<request> readarguments(const std::vector<std::string_view>& arguments,
                                     std::ostream& err)
{
    request asked;
    bool given[optioncount] = {};
    const optionfacts* chosen = nullptr;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const auto* option =
            std::find_if(std::begin(options), std::end(options),
                         [argument](const optionfacts& each) { return each.name == argument; });
        if (option == std::end(options))
            return misuse(err, "unexpected argument " + quoted(argument));
        // The first --help or --version is answered, and nothing after it is read.
        if (option->kind == optionkind::help || option->kind == optionkind::version) {
            asked.what = option->kind == optionkind::help ? action::help : action::version;
            return asked;
        }
        bool& seen = given[static_cast<std::size_t>(option - std::begin(options))];
        if (namesbatch(*option) && chosen != nullptr)
            return misuse(err, "only one of " + names(namesbatch) + " may be given, once");
        if (seen)
            return misuse(err, std::string(argument) + " may be given only once");
        seen = true;
        if (namesbatch(*option))
            chosen = option;
        if (i + 1 == arguments.size())
            return misuse(err, std::string(argument) + " needs " + std::string(option->needs));
        if (!takevalue(*option, arguments[++i], asked, err))
            return std::nullopt;
    }
    if (!withtheirs(given, chosen, err))
        return std::nullopt;
    return asked;
}

bool needsclock(const request& asked)
{
    return asked.what == action::ics || asked.what == action::next ||
           (asked.what == action::day && !asked.on);
}

bool settlestart(request& asked, const clockreading& now, std::ostream& err)
{
    if (asked.what != action::ics)
        return true;
    const date start = asked.from.value_or(now.today);
    const date latest = lateststart(asked.weeks);
    if (start > latest) {
        misuse(err, "an export of " + std::to_string(asked.weeks) +
                        (asked.weeks == 1 ? " week" : " weeks") + " starts on " + datetext(latest) +
                        " at the latest, not " + datetext(start));
        return false;
    }
    asked.from = start;
    return true;
}
