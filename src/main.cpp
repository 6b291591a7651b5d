// The console session: the sign-in by roll number and the menu loop.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "confine.h"
#include "console.h"
#include "services.h"
#include "session.h"
#include "timetabledata.h"

namespace {

constexpr const char* settingname = "TIMETABLE_ADMIN";

constexpr std::string_view title = "-------------- TIMETABLE--------------";
constexpr std::string_view rollprompt = " \n\n  ----------- Enter your Roll number --------";

constexpr std::string_view banner[] = {
    "-------------------YOU HAVE THE FOLLOWING OPTIONS OF THE MENU TO CHOOSE FROM:-------------------------",
    "\n\n\t\t\t1.Full Timetable.",
    "\t\t\t2.Current Courses.",
    "\t\t\t3.Subject Wise.",
    "\t\t\t4.edittimetable.",
};

constexpr std::string_view choiceprompt = "enter choice NUMBER OF THE OPTIONS OF THE MENU";
constexpr std::string_view exitprompt = "TYPE IN 8 TO EXIT";
constexpr std::string_view refusal = "ACCESS DENIED -ONLY BY ADMIN";
constexpr std::string_view notanumber = "not a menu number, try again";

constexpr int exitchoice = 8;

constexpr std::string_view usage = "usage: timetable [--help | --version]";
constexpr std::string_view help =
    "Shows batches D1 to D4 their weekly class timetables at the console: sign in\n"
    "with a nine-character roll number on standard input, then choose from the menu.\n"
    "The administrator's access code comes from the environment variable\n"
    "TIMETABLE_ADMIN: exactly six lowercase letters a to z.\n"
    "The manual page, timetable(1), says the rest.\n";
constexpr std::string_view versionline = "timetable " TIMETABLE_VERSION;
constexpr std::string_view cannotwrite = "timetable: cannot write to standard output";

// True when the prefix equals one of the list's entries.
template <std::size_t count>
bool inlist(std::string_view prefix, const rollprefixentry (&list)[count])
{
    return std::any_of(std::begin(list), std::end(list),
                       [prefix](const rollprefixentry& entry) { return prefix == entry; });
}

// Writes the title and the prompt, reads the roll entry and writes its category; false when the
// input ended or failed first.
bool signin(std::istream& in, std::ostream& out, std::string_view ADMIN, int& category)
{
    writetext(out, title);
    writeline(out, rollprompt);
    char entry[rollentrylength];
    for (char& ch : entry)
        if (readtokenchar(in, ch) != readresult::got)
            return false;
    category = categoryfor(entry, ADMIN);
    out << category;
    return true;
}

// Writes the banner and serves one choice a pass until the user chooses to exit, the input ends or
// fails, or the output fails.
void menuloop(int category, std::istream& in, std::ostream& out)
{
    for (const std::string_view line : banner)
        writeline(out, line);
    bool running = true;
    while (running && in && out) {
        writeline(out);
        writeline(out, choiceprompt);
        writeline(out, exitprompt);
        std::optional<int> choice;
        if (readchoice(in, choice) != readresult::got)
            return;
        if (!choice) {
            if (droprestofline(in) == readresult::got)
                writeline(out, notanumber);
            continue;
        }
        switch (*choice) {
        case 1: fulltimetable(category, out); break;
        case 2: currentcourses(category, out); break;
        case 3: subjectwise(category, in, out); break;
        case 4:
            if (category == administrator)
                edittimetable(category, in, out);
            else
                writeline(out, refusal);
            break;
        case exitchoice: running = false; break;
        default: break;
        }
    }
}

// True when the access code as supplied (nullptr when not supplied) is absent, empty or well
// formed; otherwise says on err that it is malformed, without showing it.
bool settingaccepted(const char* adminsetting, std::ostream& err)
{
    const std::string_view ADMIN = adminsetting == nullptr ? "" : adminsetting;
    if (ADMIN.empty() || validadmincode(ADMIN))
        return true;
    err << "timetable: " << settingname << " must be exactly six lowercase letters a to z"
        << std::endl;
    return false;
}

} // namespace

bool validadmincode(std::string_view code)
{
    return code.size() == adminlength &&
           std::all_of(code.begin(), code.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; });
}

int categoryfor(const char (&entry)[rollentrylength], std::string_view ADMIN)
{
    char rollprefix[prefixlength + 1] = {};
    std::memcpy(rollprefix, entry, prefixlength);
    const std::string_view prefix(rollprefix, prefixlength);

    int category = nocategory;
    if (inlist(prefix, rollno1))
        category = 1;
    if (inlist(prefix, rollno2))
        category = 2;
    if (inlist(prefix, rollno3))
        category = 3;
    if (inlist(prefix, rollno4))
        category = 4;
    if (!ADMIN.empty() && ADMIN.size() <= rollentrylength &&
        std::string_view(entry, ADMIN.size()) == ADMIN)
        category = administrator;
    return category;
}

int answerarguments(const std::vector<std::string_view>& arguments, std::ostream& out,
                    std::ostream& err)
{
    const auto unexpected =
        std::find_if(arguments.begin(), arguments.end(), [](std::string_view argument) {
            return argument != "--help" && argument != "--version";
        });
    if (unexpected != arguments.end()) {
        err << "timetable: unexpected argument '" << *unexpected << "'\n" << usage << std::endl;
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

int runtimetable(std::istream& in, std::ostream& out, std::ostream& err, const char* adminsetting,
                 void (*beforereading)())
{
    if (!settingaccepted(adminsetting, err))
        return exitbadsetting;
    if (beforereading != nullptr)
        beforereading();
    const std::string_view ADMIN = adminsetting == nullptr ? "" : adminsetting;
    int category = nocategory;
    if (signin(in, out, ADMIN, category))
        menuloop(category, in, out);
    // When the output has failed, nothing the user saw can be trusted: that failure is told first.
    if (!out.flush()) {
        err << cannotwrite << std::endl;
        return exitfailed;
    }
    if (const int error = readfailure(in); error != 0) {
        err << "timetable: cannot read standard input: " << std::strerror(error) << std::endl;
        return exitfailed;
    }
    return exitdone;
}

int runconsole(int infd, int outfd, std::ostream& err, const char* adminsetting,
               void (*beforereading)())
{
    consoleinput input(infd);
    consoleoutput output(outfd);
    std::istream in(&input);
    std::ostream out(&output);
    in.tie(&out);
    return runtimetable(in, out, err, adminsetting, beforereading);
}

#ifndef TIMETABLE_NO_MAIN
int main(int argc, char* argv[])
{
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]); // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    if (!arguments.empty())
        return answerarguments(arguments, std::cout, std::cerr);
    // Once the setting is accepted, the program needs nothing but the descriptors it has.
    return runconsole(STDIN_FILENO, STDOUT_FILENO, std::cerr, std::getenv(settingname),
                      [] { confine(); });
}
#endif
