// Runs one whole session in-process per input and checks what its output must never show.
//
// The first byte of an input picks the access-code setting (unset, a valid code, a malformed one);
// the rest is the session's standard input. The timetables go back to their built-in contents
// before every session.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "session.h"
#include "timetabledata.h"

namespace {

constexpr const char* validcode = "qwerty";
constexpr const char* settings[] = {nullptr, validcode, "Qwerty7"};
constexpr std::size_t settingcount = sizeof settings / sizeof settings[0];

// The heading of the edit's code table, which only the administrator may reach.
const std::string codetableheading = "enter the day and slot the has to be changed :";
const std::string opening =
    "-------------- TIMETABLE-------------- \n\n  ----------- Enter your Roll number --------\n";

// Stops the run with a message, so that the fuzzer keeps the input.
[[noreturn]] void fault(const char* what)
{
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

// True when the first six characters of the input that are not white space are the valid code.
bool beginswithcode(const std::string& input)
{
    std::string first;
    for (const char ch : input) {
        if (first.size() == 6)
            break;
        if (ch != ' ' && ch != '\t' && ch != '\n' && ch != '\v' && ch != '\f' && ch != '\r')
            first.push_back(ch);
    }
    return first == validcode;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char* setting = settings[data[0] % settingcount];
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);

    resettimetables();
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    in.tie(&out);
    const int status = runtimetable(in, out, err, setting);
    const std::string written = out.str();
    const std::string complained = err.str();

    if (setting != nullptr && setting != validcode) {
        if (status != exitbadsetting || !written.empty() || complained.empty())
            fault("a malformed setting must be refused before anything is written");
        if (complained.find(setting) != std::string::npos)
            fault("the refusal must not show the setting's value");
        return 0;
    }
    if (status != exitdone)
        fault("a session on a stream that takes all output ends with status 0");
    if (written.compare(0, opening.size(), opening) != 0)
        fault("every session opens with the title and the prompt");
    const bool asadministrator = setting == validcode && beginswithcode(input);
    if (!asadministrator && written.find(codetableheading) != std::string::npos)
        fault("the code table appeared without a sign-in with the access code");
    if (!asadministrator && written.find(validcode) != std::string::npos)
        fault("the access code appeared in the output");
    if (!complained.empty())
        fault("nothing goes to standard error in a session");
    return 0;
}
