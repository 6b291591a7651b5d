// The program's arguments: --help and --version, and the refusal of any other.
#include "arguments.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "session.h"

namespace {

constexpr std::string_view usage = "usage: timetable [--help | --version]";
constexpr std::string_view help =
    "Shows batches D1 to D4 their weekly class timetables at the console: sign in\n"
    "with a nine-character roll number on standard input, then choose from the menu.\n"
    "The administrator's access code comes from the environment variable\n"
    "TIMETABLE_ADMIN: exactly six lowercase letters a to z.\n"
    "The manual page, timetable(1), says the rest.\n";
constexpr std::string_view versionline = "timetable " TIMETABLE_VERSION;

constexpr unsigned char lastcontrol = 0x1f;
constexpr unsigned char del = 0x7f;
constexpr unsigned char c1lead = 0xc2; // the first byte of U+0080 to U+00BF in UTF-8
constexpr unsigned char c1first = 0x80;
constexpr unsigned char c1last = 0x9f;

// Appends the byte as a backslash and three octal digits.
void appendoctal(std::string& shown, unsigned char byte)
{
    constexpr int digitbits = 3;
    constexpr unsigned digitmask = 7;
    shown.push_back('\\');
    for (int shift = 2 * digitbits; shift >= 0; shift -= digitbits)
        shown.push_back(
            static_cast<char>('0' + ((byte >> static_cast<unsigned>(shift)) & digitmask)));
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

int answerarguments(const std::vector<std::string_view>& arguments, std::ostream& out,
                    std::ostream& err)
{
    const auto unexpected =
        std::find_if(arguments.begin(), arguments.end(), [](std::string_view argument) {
            return argument != "--help" && argument != "--version";
        });
    if (unexpected != arguments.end()) {
        err << "timetable: unexpected argument '" << visible(*unexpected) << "'\n"
            << usage << std::endl;
        return exitmisuse;
    }
    if (arguments.front() == "--help")
        out << usage << '\n' << help;
    else
        out << versionline << '\n';
    if (!out.flush()) {
        err << cannotwrite << std::endl;
        return exitfailed;
    }
    return exitdone;
}
