// The console session: the sign-in by roll number and the menu loop.
#include "session.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "batches.h"
#include "console.h"
#include "messages.h"
#include "services.h"
#include "timetabledata.h"

namespace {

// The dialogue's texts, each written from where it lies with the line ends it holds (the title
// has none: the prompt's text ends its line); the menu's with where each line ends, so that none
// is searched for.
constexpr std::string_view title = "-------------- TIMETABLE--------------";
constexpr std::string_view rollprompt = " \n\n  ----------- Enter your Roll number --------\n";

constexpr std::string_view bannerrows[] = {
    "-------------------YOU HAVE THE FOLLOWING OPTIONS OF THE MENU TO CHOOSE FROM:-------------------------",
    "",
    "",
    "\t\t\t1.Full Timetable.",
    "\t\t\t2.Current Courses.",
    "\t\t\t3.Subject Wise.",
    "\t\t\t4.edittimetable.",
};
constexpr auto banner = linesof<linesroom(bannerrows)>(bannerrows);

constexpr std::string_view choicerows[] = {
    "",
    "enter choice NUMBER OF THE OPTIONS OF THE MENU",
    "TYPE IN 8 TO EXIT",
};
constexpr auto choiceprompt = linesof<linesroom(choicerows)>(choicerows);

constexpr std::string_view refusal = "ACCESS DENIED -ONLY BY ADMIN\n";
constexpr std::string_view notanumber = "not a menu number, try again\n";

constexpr int exitchoice = 8;

// Writes the title and the prompt, reads the roll entry and writes its category; false when the
// input ended or failed first.
bool signin(consolereader& in, consolewriter& out, std::string_view ADMIN, int& category)
{
    writetext(out, title);
    writetext(out, rollprompt);
    char entry[rollentrylength];
    for (char& ch : entry)
        if (readtokenchar(in, ch) != readresult::got)
            return false;
    category = categoryfor(entry, ADMIN);
    writetext(out, std::to_string(category));
    return true;
}

// Writes the banner and serves one choice a pass until the user chooses to exit, the input ends or
// fails, or the output fails.
void menuloop(int category, consolereader& in, consolewriter& out)
{
    writelines(out, banner);
    bool running = true;
    // A failed output ends the loop at once: the choices still buffered would write nothing. The
    // console would stop it too, at the first read that has to wait.
    while (running && in.state() == readresult::got && !out.failed()) {
        writelines(out, choiceprompt);
        std::optional<int> choice;
        if (readchoice(in, choice) != readresult::got)
            return;
        if (!choice) {
            if (droprestofline(in) == readresult::got)
                writetext(out, notanumber);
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
                writetext(out, refusal);
            break;
        case exitchoice: running = false; break;
        default: break;
        }
    }
}

} // namespace

bool validadmincode(std::string_view code)
{
    return code.size() == adminlength &&
           std::all_of(code.begin(), code.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; });
}

std::optional<std::string_view> admincode(const char* setting, std::ostream& err)
{
    const std::string_view ADMIN = setting == nullptr ? "" : setting;
    if (ADMIN.empty() || validadmincode(ADMIN))
        return ADMIN;
    tell(err, messages::badsetting);
    return std::nullopt;
}

int runtimetable(consolereader& in, consolewriter& out, std::ostream& err, std::string_view ADMIN)
{
    int category = nocategory;
    if (signin(in, out, ADMIN, category))
        menuloop(category, in, out);
    // When the output has failed, nothing the user saw can be trusted: that failure is told first.
    if (!out.flush()) {
        tell(err, messages::cannotwrite);
        return exitfailed;
    }
    if (const int error = in.failure(); error != 0) {
        tell(err, std::string(messages::cannotread) + std::strerror(error));
        return exitfailed;
    }
    return exitdone;
}

int runconsole(int infd, int outfd, std::ostream& err, std::string_view ADMIN)
{
    consolewriter out(outfd);
    consolereader in(infd, &out);
    return runtimetable(in, out, err, ADMIN);
}
