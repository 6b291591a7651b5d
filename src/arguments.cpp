// The program's arguments: --help, --version, a batch's week with --week, the week as an
// iCalendar file with --ics, a day's classes with --day, the next class with --next; the refusal
// of any other.
#include "arguments.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clock.h"
#include "dates.h"
#include "messages.h"
#include "session.h"
#include "timetabledata.h"

namespace {

// What an option's value is read as.
enum class valuekind { none, batch, date, weeks, days, minute };

// An option: its long name; the name of its value in the usage, the name of the one operand that
// it takes (empty for none), and what a misuse without its value says it needs (empty for an
// option without a value); its part of the help, which follows its
// name and value there, with the numbers of the constants put in for {fewestweeks}, {mostweeks}
// and {termweeks}; the option that it goes with alone, if any; the option it is; what its value is
// read as; its short letter (0 for none); and whether its answer reads the clock when nothing
// given stands for it. The texts come first, so that the row packs.
struct optionfacts {
    std::string_view name;
    std::string_view value;
    std::string_view operand;
    // cppcheck-suppress unusedStructMember ; read through the row that the search returns
    std::string_view needs;
    std::string_view help;
    std::optional<option> within;
    option id;
    valuekind reads;
    char letter;
    // cppcheck-suppress unusedStructMember ; read through the row that rowof returns
    bool readsclock;
};

// The options, in the order of their enumeration, which the usage and the help follow.
constexpr optionfacts options[] = {
    {"--help", "", "", "", "", std::nullopt, option::help, valuekind::none, 'h', false},
    {"--version", "", "", "", "", std::nullopt, option::version, valuekind::none, 'V', false},
    {"--week", "BATCH", "", "a BATCH",
     "writes the week of batch D1 to D4, or of a roll number's batch;\n", std::nullopt,
     option::week, valuekind::batch, 0, false},
    {"--ics", "BATCH", "", "a BATCH",
     "writes it as an iCalendar file, starting --from a date (today by\n"
     "default) and repeated for --weeks N weeks, {fewestweeks} to {mostweeks} ({termweeks} by "
     "default).\n",
     std::nullopt, option::ics, valuekind::batch, 0, true},
    {"--from", "YYYY-MM-DD", "", "a date YYYY-MM-DD", "", option::ics, option::from,
     valuekind::date, 0, false},
    {"--weeks", "N", "", "a number N", "", option::ics, option::weeks, valuekind::weeks, 0, false},
    {"--courses", "BATCH", "", "a BATCH", "writes its course list, one course a line;\n",
     std::nullopt, option::courses, valuekind::batch, 0, false},
    {"--find", "BATCH", "TEXT", "a BATCH",
     "writes its classes whose entry holds TEXT, in either case;\n", std::nullopt, option::find,
     valuekind::batch, 0, false},
    {"--day", "BATCH", "", "a BATCH",
     "writes its classes of one day, today or --date YYYY-MM-DD, or of\n"
     "--days N days from it, {fewestdays} to {mostdays};\n",
     std::nullopt, option::day, valuekind::batch, 0, true},
    {"--date", "YYYY-MM-DD", "", "a date YYYY-MM-DD", "", option::day, option::date,
     valuekind::date, 0, false},
    {"--days", "N", "", "a number N", "", option::day, option::days, valuekind::days, 0, false},
    {"--next", "BATCH", "", "a BATCH",
     "writes the class under way, or else the next one to start, now or\n"
     "--at YYYY-MM-DDTHH:MM, a local time.\n",
     std::nullopt, option::next, valuekind::batch, 0, true},
    {"--at", "YYYY-MM-DDTHH:MM", "", "a time YYYY-MM-DDTHH:MM", "", option::next, option::at,
     valuekind::minute, 0, false},
};
constexpr std::size_t optioncount = std::size(options);

// True when each row stands at its option's place in the enumeration.
constexpr bool rowsinorder()
{
    for (std::size_t at = 0; at < optioncount; ++at)
        if (static_cast<std::size_t>(options[at].id) != at)
            return false;
    return true;
}
static_assert(rowsinorder(), "the option table follows the enumeration");

// Returns the row of the option.
constexpr const optionfacts& rowof(option id)
{
    return options[static_cast<std::size_t>(id)];
}

constexpr std::string_view helpopening =
    "Shows batches D1 to D4 their weekly class timetables at the console: sign in\n"
    "with a nine-character roll number on standard input, then choose from the menu.\n";
constexpr std::string_view helpclosing =
    "The administrator's access code comes from the environment variable\n"
    "TIMETABLE_ADMIN: exactly {adminlength} lowercase letters a to z.\n"
    "The manual page, timetable(1), says the rest.\n";

// The numbers as the help writes them in words.
constexpr std::string_view numberwords[] = {"no",  "one",   "two",   "three", "four", "five",
                                            "six", "seven", "eight", "nine",  "ten"};
static_assert(adminlength < std::size(numberwords));

// Returns the text with each placeholder of a number replaced by the number.
std::string withnumbers(std::string_view text)
{
    const std::pair<std::string_view, std::string> numbers[] = {
        {"{fewestweeks}", std::to_string(fewestweeks)},
        {"{mostweeks}", std::to_string(mostweeks)},
        {"{termweeks}", std::to_string(termweeks)},
        {"{fewestdays}", std::to_string(fewestdays)},
        {"{mostdays}", std::to_string(mostdays)},
        {"{adminlength}", std::string(numberwords[adminlength])},
    };
    std::string result(text);
    for (const auto& [placeholder, number] : numbers)
        for (std::size_t at = result.find(placeholder); at != std::string::npos;
             at = result.find(placeholder, at))
            result.replace(at, placeholder.size(), number);
    return result;
}

// True for the options that name a batch and say what to write of it: only one of them may be
// given.
constexpr bool takesbatch(const optionfacts& option)
{
    return option.reads == valuekind::batch;
}

// Returns the names of the options that the test picks, joined by commas and a last " and ", or
// by the word given in its place.
template <typename test>
std::string names(test picks, std::string_view last = " and ")
{
    std::vector<std::string_view> picked;
    for (const optionfacts& option : options)
        if (picks(option))
            picked.push_back(option.name);
    std::string joined;
    for (std::size_t at = 0; at < picked.size(); ++at) {
        const std::string_view separator = at == 0                  ? ""
                                           : at + 1 < picked.size() ? std::string_view(", ")
                                                                    : last;
        joined += std::string(separator) + std::string(picked[at]);
    }
    return joined;
}

// Returns the option and its value as the usage and the help write them.
std::string withvalue(const optionfacts& option)
{
    std::string text(option.name);
    // Appended in turn: g++ 12 with _FORTIFY_SOURCE=3 takes " " + text for an overlap.
    for (const std::string_view part : {option.value, option.operand})
        if (!part.empty()) {
            text.push_back(' ');
            text += part;
        }
    return text;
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

// The code points of Unicode 14.0's category Cf, and the line and paragraph separators, as ranges
// of first and last: text that does not show, or that turns the text around it, and so could make
// an argument pass for another one.
constexpr std::pair<char32_t, char32_t> formatcharacters[] = {
    {0x00ad, 0x00ad},   {0x0600, 0x0605},   {0x061c, 0x061c},   {0x06dd, 0x06dd},
    {0x070f, 0x070f},   {0x0890, 0x0891},   {0x08e2, 0x08e2},   {0x180e, 0x180e},
    {0x200b, 0x200f},   {0x2028, 0x202e},   {0x2060, 0x2064},   {0x2066, 0x206f},
    {0xfeff, 0xfeff},   {0xfff9, 0xfffb},   {0x110bd, 0x110bd}, {0x110cd, 0x110cd},
    {0x13430, 0x13438}, {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a}, {0xe0001, 0xe0001},
    {0xe0020, 0xe007f},
};

// Returns the code point of the well-formed UTF-8 sequence of the length that text starts with.
char32_t codepoint(std::string_view text, std::size_t length)
{
    constexpr unsigned sixbits = 0x3f;
    constexpr unsigned leadbits[] = {0, 0x7f, 0x1f, 0x0f, 0x07};
    char32_t point = static_cast<unsigned char>(text[0]) & leadbits[length];
    for (std::size_t at = 1; at < length; ++at)
        point = (point << 6U) | (static_cast<unsigned char>(text[at]) & sixbits);
    return point;
}

// True for a code point of the table of format characters.
bool isformat(char32_t point)
{
    return std::any_of(
        std::begin(formatcharacters), std::end(formatcharacters),
        [point](const auto& range) { return point >= range.first && point <= range.second; });
}

// Tells a misuse on err, with the usage after it; returns nothing, as a refused request.
std::nullopt_t misuse(std::ostream& err, const std::string& message)
{
    err << messages::misuse << message << '\n' << usage() << std::endl;
    return std::nullopt;
}

// Returns the argument quoted as a refusal shows it; a shown form longer than the most a message
// writes is cut at the last character's boundary within it, and says so after the quote.
std::string quoted(std::string_view argument)
{
    const std::string shown = visible(argument);
    std::size_t cut = shown.size();
    if (shown.size() > shownlength) {
        // A boundary: not inside a character's bytes, nor inside a backslash's escape.
        cut = 0;
        for (std::size_t at = 0; at < shown.size();) {
            std::size_t length = 1;
            if (shown[at] == '\\')
                length = shown[at + 1] == '\\' ? 2 : 4;
            else
                length = std::max<std::size_t>(utf8sequence(std::string_view(shown).substr(at)), 1);
            if (at + length > shownlength)
                break;
            at += length;
            cut = at;
        }
    }
    // Appended in turn: g++ 12 warns of an overlap that cannot be in "'" + text.
    std::string text(1, '\'');
    text += shown.substr(0, cut);
    text.push_back('\'');
    if (cut < shown.size())
        text += " (cut to its first " + std::to_string(cut) + " bytes shown)";
    return text;
}

// Takes a count from fewest to most, the option's value, into the place given; false after a
// misuse, which it tells on err.
bool takecount(const optionfacts& option, std::string_view value, int fewest, int most, int& into,
               std::ostream& err)
{
    const std::optional<int> count = parsecount(value, fewest, most);
    if (!count) {
        misuse(err, std::string(option.name) + " takes a whole number from " +
                        std::to_string(fewest) + " to " + std::to_string(most) + ", not " +
                        quoted(value));
        return false;
    }
    into = *count;
    return true;
}

// Takes the value of an option into the request; false after a misuse, which it tells on err.
bool takevalue(const optionfacts& option, std::string_view value, request& asked, std::ostream& err)
{
    switch (option.reads) {
    case valuekind::batch: {
        asked.what = option.id;
        const std::optional<int> batch = batchnamed(value);
        if (!batch) {
            misuse(err, "no batch for " + quoted(value));
            return false;
        }
        asked.batch = batchfor(*batch);
        return true;
    }
    case valuekind::date: {
        std::optional<date>& taken = option.id == option::from ? asked.from : asked.day;
        taken = parsedate(value);
        if (!taken)
            misuse(err, std::string(option.name) + " takes a date YYYY-MM-DD from " +
                            std::to_string(static_cast<int>(firstyear)) + " to " +
                            std::to_string(static_cast<int>(lastyear)) + ", not " + quoted(value));
        return taken.has_value();
    }
    case valuekind::minute:
        asked.at = parselocalminute(value);
        if (!asked.at)
            misuse(err, std::string(option.name) + " takes a time YYYY-MM-DDTHH:MM from " +
                            std::to_string(static_cast<int>(firstclockyear)) + " to " +
                            std::to_string(static_cast<int>(lastyear)) + ", not " + quoted(value));
        return asked.at.has_value();
    case valuekind::days: return takecount(option, value, fewestdays, mostdays, asked.days, err);
    case valuekind::weeks:
        return takecount(option, value, fewestweeks, mostweeks, asked.weeks, err);
    case valuekind::none: break;
    }
    return true;
}

// True when each option given that goes with another alone has that one beside it; false after a
// misuse, which it tells on err.
bool eachpartbesideitsoption(const bool (&given)[optioncount], const optionfacts* chosen,
                             std::ostream& err)
{
    for (const optionfacts& option : options) {
        if (!given[static_cast<std::size_t>(option.id)] || !option.within ||
            (chosen != nullptr && chosen->id == *option.within))
            continue;
        const auto alike = [&option](const optionfacts& each) {
            return each.within == option.within;
        };
        const bool one = std::count_if(std::begin(options), std::end(options), alike) == 1;
        misuse(err, names(alike) + (one ? " goes with " : " go with ") +
                        std::string(rowof(*option.within).name));
        return false;
    }
    return true;
}

// The option that a long argument names, as getopt_long finds it: its name in full, or else the
// one option whose name begins with it; nothing after a misuse, which it tells on err.
const optionfacts* longoption(std::string_view name, std::ostream& err)
{
    const auto* exact = std::find_if(std::begin(options), std::end(options),
                                     [name](const optionfacts& each) { return each.name == name; });
    if (exact != std::end(options))
        return exact;
    const auto begins = [name](const optionfacts& each) { return each.name.starts_with(name); };
    const auto count = std::count_if(std::begin(options), std::end(options), begins);
    if (count == 0) {
        misuse(err, "unknown option " + quoted(name));
        return nullptr;
    }
    if (count > 1) {
        misuse(err, "ambiguous option " + quoted(name) + ": " + names(begins, " or "));
        return nullptr;
    }
    return std::find_if(std::begin(options), std::end(options), begins);
}

// The option of the first letter after a single dash, as getopt_long finds it: every letter
// names an option without a value, and the first is answered; nothing after a misuse, which it
// tells on err.
const optionfacts* letteroption(std::string_view argument, std::ostream& err)
{
    const char letter = argument[1];
    const auto* option =
        std::find_if(std::begin(options), std::end(options),
                     [letter](const optionfacts& each) { return each.letter == letter; });
    if (option != std::end(options))
        return option;
    misuse(err, "unknown option " + quoted(argument.substr(0, 2)));
    return nullptr;
}

// A reading of the arguments so far: what they ask for, which options were given, and the one
// that names a batch.
struct reading {
    request asked;
    bool given[optioncount] = {};
    const optionfacts* chosen = nullptr;
};

// What one argument leaves a reading with: more to read, an answer at once, or a misuse.
enum class step { more, answered, refused };

// Takes the long option of the argument at i into the reading, with its value after an equals
// sign or else as the next argument, whatever that is, and moves i past what it took; tells a
// misuse on err.
step takelong(reading& state, const std::vector<std::string_view>& arguments, std::size_t& i,
              std::ostream& err)
{
    const std::string_view argument = arguments[i];
    const std::size_t equals = argument.find('=');
    const bool joined = equals != std::string_view::npos;
    const optionfacts* option = longoption(argument.substr(0, equals), err);
    if (option == nullptr)
        return step::refused;
    const std::string full(option->name);
    if (option->reads == valuekind::none) {
        if (joined) {
            misuse(err, full + " takes no value");
            return step::refused;
        }
        // The first --help or --version is answered, and nothing after it is read.
        state.asked.what = option->id;
        return step::answered;
    }
    bool& seen = state.given[static_cast<std::size_t>(option->id)];
    // A missing value is told first, as getopt_long tells it before its caller sees the option.
    std::string refusal;
    if (!joined && i + 1 == arguments.size())
        refusal = full + " needs " + std::string(option->needs);
    else if (takesbatch(*option) && state.chosen != nullptr)
        refusal = "only one of " + names(takesbatch) + " may be given, once";
    else if (seen)
        refusal = full + " may be given only once";
    if (!refusal.empty()) {
        misuse(err, refusal);
        return step::refused;
    }
    seen = true;
    if (takesbatch(*option))
        state.chosen = option;
    const std::string_view value = joined ? argument.substr(equals + 1) : arguments[++i];
    return takevalue(*option, value, state.asked, err) ? step::more : step::refused;
}

// Takes the operand that the option chosen takes, where it takes one, into the reading: exactly
// one, not empty; any other operand is refused. Returns the request, or nothing after a misuse,
// which it tells on err.
std::optional<request> takeoperand(reading& state, std::span<const std::string_view> operands,
                                   std::ostream& err)
{
    const bool takes = state.chosen != nullptr && !state.chosen->operand.empty();
    const std::size_t taken = takes ? 1 : 0;
    if (operands.size() > taken)
        return misuse(err, "unexpected argument " + quoted(operands[taken]));
    if (!takes)
        return state.asked;
    const std::string full(state.chosen->name);
    const std::string operand(state.chosen->operand);
    if (operands.empty())
        return misuse(err, full + " needs a " + operand + " after its BATCH");
    if (operands.front().empty())
        return misuse(err, full + " takes a " + operand + " that is not empty");
    state.asked.text = operands.front();
    return state.asked;
}

} // namespace

std::string usage()
{
    // The options without a value share the first line, each with its letter; each other one has
    // a line of its own, with the options that go with it.
    const std::string indent = "\n       timetable ";
    std::string text = "usage: timetable [";
    bool first = true;
    for (const optionfacts& option : options)
        if (option.reads == valuekind::none) {
            text += first ? "" : " | ";
            if (option.letter != 0)
                text += std::string("-") + option.letter + " | ";
            text += option.name;
            first = false;
        }
    text += "]";
    for (const optionfacts& option : options) {
        if (option.reads == valuekind::none || option.within)
            continue;
        text += indent + withvalue(option);
        for (const optionfacts& part : options)
            if (part.within == option.id)
                text += " [" + withvalue(part) + "]";
    }
    return text;
}

std::string help()
{
    std::string text = usage() + "\n" + std::string(helpopening);
    for (const optionfacts& option : options)
        if (!option.help.empty())
            text += withvalue(option) + " " + withnumbers(option.help);
    return text + withnumbers(helpclosing);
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
        if (byte == '\\') {
            shown += "\\\\";
            ++i;
            continue;
        }
        if (byte < del) {
            shown.push_back(argument[i++]);
            continue;
        }
        const std::size_t length = utf8sequence(argument.substr(i));
        const bool hidden = length > 0 && (isformat(codepoint(argument.substr(i), length)) ||
                                           (byte == c1lead && length == 2 &&
                                            static_cast<unsigned char>(argument[i + 1]) <= c1last));
        if (length == 0 || hidden) {
            // A byte of no well-formed character, a control character of the second range, or a
            // format character: each of its bytes in octal.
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
    for (int batch = 1; batch <= batchcount; ++batch) {
        const std::string_view known = batches[batch - 1].name;
        const bool same = name.size() == known.size() &&
                          std::equal(name.begin(), name.end(), known.begin(), [](char a, char b) {
                              return std::toupper(static_cast<unsigned char>(a)) == b;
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

bool endsoptionsalone(const std::vector<std::string_view>& arguments)
{
    return arguments.size() == 1 && arguments.front() == "--";
}

std::optional<request> readarguments(const std::vector<std::string_view>& arguments,
                                     std::ostream& err)
{
    reading state;
    // The options end at "--", which is taken, or at the first argument that is no option: the
    // arguments from there on are the operands.
    std::size_t i = 0;
    for (; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--") {
            ++i;
            break;
        }
        if (!argument.starts_with("-") || argument == "-")
            break;
        if (!argument.starts_with("--")) {
            const optionfacts* option = letteroption(argument, err);
            if (option == nullptr)
                return std::nullopt;
            state.asked.what = option->id;
            return state.asked;
        }
        switch (takelong(state, arguments, i, err)) {
        case step::more: break;
        case step::answered: return state.asked;
        case step::refused: return std::nullopt;
        }
    }
    if (!eachpartbesideitsoption(state.given, state.chosen, err))
        return std::nullopt;
    return takeoperand(state, std::span(arguments).subspan(i), err);
}

bool needsclock(const request& asked, bool epochset)
{
    if (!rowof(asked.what).readsclock)
        return false;
    switch (asked.what) {
    case option::ics: return !asked.from || !epochset;
    case option::day: return !asked.day;
    case option::next: return !asked.at;
    default: return true;
    }
}

bool settletimes(request& asked, const std::optional<clockreading>& clock, std::ostream& err)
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
            misuse(err, "--at " + minutetext(*asked.at) +
                            " is a time that the local clock does not show");
            return false;
        }
        asked.moment = clockreading{instants.front(), asked.at->day};
    }
    if (asked.what == option::day) {
        const date lastfrom = lastspanstart(asked.days);
        if (*asked.day > lastfrom) {
            misuse(err, "a span of " + std::to_string(asked.days) +
                            (asked.days == 1 ? " day" : " days") + " starts on " +
                            datetext(lastfrom) + " at the latest, not " + datetext(*asked.day));
            return false;
        }
    }
    if (asked.what != option::ics)
        return true;
    const date latest = lateststart(asked.weeks);
    if (*asked.from > latest) {
        misuse(err, "an export of " + std::to_string(asked.weeks) +
                        (asked.weeks == 1 ? " week" : " weeks") + " starts on " + datetext(latest) +
                        " at the latest, not " + datetext(*asked.from));
        return false;
    }
    return true;
}

int categoryof(const batchfacts& batch)
{
    return static_cast<int>(&batch - std::begin(batches)) + 1;
}
