// The program's arguments: the option table, the usage and the help made from it, the reading of
// the arguments into a request, and the refusal of any other.
#include "arguments.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <iterator>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "answers.h"
#include "dates.h"
#include "messages.h"
#include "shown.h"

namespace {

// What an option's value is read as: none (--help, --version), the batch of an answer, or a value
// that goes with an answer: an export's start and its weeks, --day's first day and its count of
// days, --next's local minute; no value, for a flag that goes with answers (--json); or a
// display preference, accepted beside every answer, whose value may follow an equals sign alone
// (--color[=WHEN]).
enum class valuekind { none, batch, start, weeks, firstday, daycount, minute, flag, preference };

// Returns the answer after this one in the order of the enumeration.
constexpr answer after(answer each)
{
    return static_cast<answer>(static_cast<unsigned>(each) + 1);
}

// A set of answers: the one that an option asks for, or those that a value goes with.
class answerset {
  public:
    constexpr answerset(std::initializer_list<answer> members)
        : bits(std::accumulate(members.begin(), members.end(), 0U,
                               [](unsigned all, answer each) { return all | bit(each); }))
    {
    }

    [[nodiscard]] constexpr bool has(answer each) const
    {
        return (bits & bit(each)) != 0;
    }

    // True for a set of one answer.
    [[nodiscard]] constexpr bool single() const
    {
        return bits != 0 && (bits & (bits - 1)) == 0;
    }

    // Returns the first answer of the set, in the order of the enumeration.
    [[nodiscard]] constexpr answer first() const
    {
        auto each = answer::help;
        while (!has(each))
            each = after(each);
        return each;
    }

    constexpr bool operator==(const answerset&) const = default;

  private:
    static_assert(static_cast<unsigned>(lastanswer) < sizeof(unsigned) * CHAR_BIT,
                  "each answer has a bit of the word");
    static constexpr unsigned bit(answer each)
    {
        return 1U << static_cast<unsigned>(each);
    }

    unsigned bits = 0;
};

// An option, one row of the table. The texts come first, so that the row packs.
struct optionfacts {
    std::string_view name;    // its long name
    std::string_view value;   // the name of its value in the usage
    std::string_view operand; // the name of the one operand that it takes, empty for none
    // What a misuse without its value says it needs, empty for an option without a value.
    // cppcheck-suppress unusedStructMember ; read through the row that the search returns
    std::string_view needs;
    // Its part of the help, which follows its name and value there, with the numbers of the
    // constants put in for {fewestweeks} and the others that withnumbers names, and a flag's
    // answers for {answers}.
    std::string_view help;
    answerset of;    // the one answer that it asks for, or, for a value, those it goes with
    valuekind reads; // what its value is read as
    char letter;     // its short letter, 0 for none
};

// The options, in the order that the usage and the help follow.
constexpr optionfacts options[] = {
    {"--help", "", "", "", "", {answer::help}, valuekind::none, 'h'},
    {"--version", "", "", "", "", {answer::version}, valuekind::none, 'V'},
    {"--week",
     "BATCH",
     "",
     "a BATCH",
     "writes the week of batch D1 to D4, or of a roll number's batch;\n",
     {answer::week},
     valuekind::batch,
     0},
    {"--grid",
     "BATCH",
     "",
     "a BATCH",
     "writes it as a table, a column a day and a line a slot;\n",
     {answer::grid},
     valuekind::batch,
     0},
    {"--ics",
     "BATCH",
     "",
     "a BATCH",
     "writes it as an iCalendar file, starting --from a date (today by\n"
     "default) and repeated for --weeks N weeks, {fewestweeks} to {mostweeks} ({termweeks} by "
     "default).\n",
     {answer::ics},
     valuekind::batch,
     0},
    {"--from", "YYYY-MM-DD", "", "a date YYYY-MM-DD", "", {answer::ics}, valuekind::start, 0},
    {"--weeks", "N", "", "a number N", "", {answer::ics}, valuekind::weeks, 0},
    {"--courses",
     "BATCH",
     "",
     "a BATCH",
     "writes its course list, one course a line;\n",
     {answer::courses},
     valuekind::batch,
     0},
    {"--find",
     "BATCH",
     "TEXT",
     "a BATCH",
     "writes its classes whose entry holds TEXT, in either case;\n",
     {answer::find},
     valuekind::batch,
     0},
    {"--day",
     "BATCH",
     "",
     "a BATCH",
     "writes its classes of one day, today or --date YYYY-MM-DD, or of\n"
     "--days N days from it, {fewestdays} to {mostdays};\n",
     {answer::day},
     valuekind::batch,
     0},
    {"--date", "YYYY-MM-DD", "", "a date YYYY-MM-DD", "", {answer::day}, valuekind::firstday, 0},
    {"--days", "N", "", "a number N", "", {answer::day}, valuekind::daycount, 0},
    {"--next",
     "BATCH",
     "",
     "a BATCH",
     "writes the class under way, or else the next one to start, now or\n"
     "--at YYYY-MM-DDTHH:MM, a local time.\n",
     {answer::next},
     valuekind::batch,
     0},
    {"--at",
     "YYYY-MM-DDTHH:MM",
     "",
     "a time YYYY-MM-DDTHH:MM",
     "",
     {answer::next},
     valuekind::minute,
     0},
    {"--json",
     "",
     "",
     "",
     "writes the answer of {answers} as JSON.\n",
     {answer::grid, answer::courses, answer::find, answer::day, answer::next},
     valuekind::flag,
     0},
    {"--color",
     "WHEN",
     "",
     "",
     "marks today in the answer of {answers}\n"
     "on a terminal: WHEN is auto (the default), never or always.\n",
     {answer::grid, answer::day, answer::next},
     valuekind::preference,
     0},
};
constexpr std::size_t optioncount = std::size(options);

// True for an option whose value goes with another option's answer.
constexpr bool isvalue(const optionfacts& option)
{
    return option.reads != valuekind::none && option.reads != valuekind::batch;
}

// True when each option that asks for an answer asks for one, and each answer has such an option.
constexpr bool eachanswerhasoneoption()
{
    if (std::any_of(std::begin(options), std::end(options), [](const optionfacts& option) {
            return !isvalue(option) && !option.of.single();
        }))
        return false;
    for (auto each = answer::help;; each = after(each)) {
        const auto asks = [each](const optionfacts& option) {
            return !isvalue(option) && option.of.has(each);
        };
        if (std::count_if(std::begin(options), std::end(options), asks) != 1)
            return false;
        if (each == lastanswer)
            return true;
    }
}
static_assert(eachanswerhasoneoption(), "each answer is asked for by one option, of one answer");

// Returns the place of the row in the table.
std::size_t placeof(const optionfacts& option)
{
    return static_cast<std::size_t>(std::distance(std::begin(options), &option));
}

// The columns that every line of the usage and the help fits.
constexpr std::size_t helpwidth = 80;

constexpr std::string_view helpopening =
    "Shows the students of batches D1 to D4 their weekly class timetables at the\n"
    "console: sign in with a nine-character roll number on standard input, then\n"
    "choose from the menu.\n";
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

// Returns the names of the options that ask for the answers that the value goes with, joined by
// commas and a last " or ".
std::string answernames(const optionfacts& value)
{
    return names(
        [&value](const optionfacts& each) {
            return !isvalue(each) && value.of.has(each.of.first());
        },
        " or ");
}

// Appends a blank and the part to the text, unless the part is empty. Appended in turn: g++ 12
// with _FORTIFY_SOURCE=3 takes " " + part for an overlap.
void appendpart(std::string& text, std::string_view part)
{
    if (part.empty())
        return;
    text.push_back(' ');
    text += part;
}

// Returns the option and its value, and its operand unless left out, as the usage and the help
// write them.
std::string withvalue(const optionfacts& option, bool withoperand = true)
{
    std::string text(option.name);
    if (option.reads == valuekind::preference)
        return text + "[=" + std::string(option.value) + "]";
    appendpart(text, option.value);
    if (withoperand)
        appendpart(text, option.operand);
    return text;
}

// Puts the value that a check took into the place given; false after a misuse, which it tells on
// err.
template <typename value, typename place>
bool take(checked<value> check, place& into, std::ostream& err)
{
    if (!check.taken) {
        misuse(err, check.misuse);
        return false;
    }
    into = *check.taken;
    return true;
}

// Takes the value of an option into the request; false after a misuse, which it tells on err.
bool takevalue(const optionfacts& option, std::string_view value, request& asked, std::ostream& err)
{
    switch (option.reads) {
    case valuekind::batch:
        asked.what = option.of.first();
        return take(checkbatch(value), asked.category, err);
    case valuekind::start: return take(checkdate(option.name, value), asked.from, err);
    case valuekind::firstday: return take(checkdate(option.name, value), asked.day, err);
    case valuekind::minute: return take(checkminute(option.name, value), asked.at, err);
    case valuekind::daycount:
        return take(checkcount(option.name, value, fewestdays, mostdays), asked.days, err);
    case valuekind::weeks:
        return take(checkcount(option.name, value, fewestweeks, mostweeks), asked.weeks, err);
    case valuekind::flag: asked.json = true; break;
    case valuekind::preference: // taken where it is read, after an equals sign alone
    case valuekind::none: break;
    }
    return true;
}

// True when each option given that goes with others has one of them beside it; false after a
// misuse, which it tells on err.
bool eachpartbesideitsoption(const bool (&given)[optioncount], const optionfacts* chosen,
                             std::ostream& err)
{
    for (const optionfacts& option : options) {
        // A display preference is accepted beside every answer, so that an alias may carry it.
        const bool accepted = option.reads == valuekind::preference && chosen != nullptr;
        if (!given[placeof(option)] || !isvalue(option) || accepted ||
            (chosen != nullptr && option.of.has(chosen->of.first())))
            continue;
        const auto alike = [&option](const optionfacts& each) {
            return isvalue(each) && each.of == option.of;
        };
        const bool one = std::count_if(std::begin(options), std::end(options), alike) == 1;
        misuse(err, names(alike) + (one ? " goes with " : " go with ") + answernames(option));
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
    const bool flag = option->reads == valuekind::none || option->reads == valuekind::flag;
    if (flag && joined) {
        misuse(err, full + " takes no value");
        return step::refused;
    }
    if (option->reads == valuekind::none) {
        // The first --help or --version is answered, and nothing after it is read.
        state.asked.what = option->of.first();
        return step::answered;
    }
    bool& seen = state.given[placeof(*option)];
    // A preference's value follows an equals sign alone: the next argument is never taken, and
    // one that would be its value is refused, as a user who meant it would otherwise not see why.
    const bool preference = option->reads == valuekind::preference;
    // A missing value is told first, as getopt_long tells it before its caller sees the option.
    std::string refusal;
    if (!flag && !preference && !joined && i + 1 == arguments.size())
        refusal = full + " needs " + std::string(option->needs);
    else if (takesbatch(*option) && state.chosen != nullptr)
        refusal = "only one of " + names(takesbatch) + " may be given, once";
    else if (seen)
        refusal = full + " may be given only once";
    else if (preference && !joined && i + 1 < arguments.size() &&
             checkcolor(full, arguments[i + 1]).taken)
        refusal = full + " takes its " + std::string(option->value) + " after an equals sign (" +
                  full + "=" + std::string(option->value) + ")";
    if (!refusal.empty()) {
        misuse(err, refusal);
        return step::refused;
    }
    seen = true;
    if (preference)
        return !joined ||
                       take(checkcolor(full, argument.substr(equals + 1)), state.asked.color, err)
                   ? step::more
                   : step::refused;
    if (takesbatch(*option))
        state.chosen = option;
    const std::string_view value = flag     ? ""
                                   : joined ? argument.substr(equals + 1)
                                            : arguments[++i];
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
    // A text of blanks alone is empty to the search, which leaves blanks out.
    if (std::all_of(operands.front().begin(), operands.front().end(), isfindblank))
        return misuse(err, full + " takes a " + operand + " that is not empty");
    state.asked.text = operands.front();
    return state.asked;
}

} // namespace

std::nullopt_t misuse(std::ostream& err, const std::string& message)
{
    tell(err, std::string(messages::misuse) + message + '\n' + usage());
    return std::nullopt;
}

std::string usage()
{
    // The options without a value share the first line, each with its letter; each other one has
    // a line of its own, with the options that go with it before its operand, where they are read.
    const std::string indent = "\n       timetable ";
    const std::string continuation = "\n                ";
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
        if (option.reads != valuekind::batch)
            continue;
        std::string line = indent + withvalue(option, false);
        // A part that would reach past the help's width goes on a line of its own, beneath the
        // first part after the program's name.
        const auto add = [&text, &line, &continuation](const std::string& part) {
            const std::size_t column = line.size() - line.rfind('\n') - 1;
            if (column + 1 + part.size() > helpwidth) {
                text += line;
                line = continuation;
            }
            appendpart(line, part);
        };
        for (const optionfacts& part : options) {
            if (!isvalue(part) || !part.of.has(option.of.first()))
                continue;
            // Appended in turn, as appendpart does, for g++ 12 with _FORTIFY_SOURCE=3.
            std::string bracketed(1, '[');
            bracketed += withvalue(part);
            bracketed += ']';
            add(bracketed);
        }
        if (!option.operand.empty())
            add(std::string(option.operand));
        text += line;
    }
    return text;
}

std::string help()
{
    std::string text = usage() + "\n" + std::string(helpopening);
    for (const optionfacts& option : options) {
        if (option.help.empty())
            continue;
        // A flag's help names the answers that it goes with, from the table.
        std::string line = withnumbers(option.help);
        constexpr std::string_view placeholder = "{answers}";
        if (const std::size_t at = line.find(placeholder); at != std::string::npos)
            line.replace(at, placeholder.size(), answernames(option));
        text += withvalue(option) + " " + line;
    }
    return text + withnumbers(helpclosing);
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
            state.asked.what = option->of.first();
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
