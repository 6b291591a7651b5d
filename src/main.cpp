// The program: it answers its arguments, or checks its setting, and then confines itself and runs
// the session on the console.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "answers.h"
#include "arguments.h"
#include "batches.h"
#include "confine.h"
#include "console.h"
#include "icalendar.h"
#include "json.h"
#include "messages.h"
#include "request.h"
#include "session.h"
#include "timetabledata.h"

namespace {

// Returns what the request asks for: the usage and a short help, the version, the batch's week as
// the dialogue writes it, as a table or as an iCalendar file, its courses, the classes that hold a
// text, days' classes or the next class; all but the help, the version, the dialogue's week and
// the iCalendar file as JSON where the request asks for it.
std::string answerto(const request& asked)
{
    if (asked.what == answer::week) {
        consolewriter made;
        fulltimetable(asked.category, made);
        return made.kept();
    }
    const batchfacts* const batch = batchfor(asked.category);
    // The marks of --grid and --day; --next marks its own line from the class that it finds.
    const auto marks = [&asked, batch] {
        return asked.marked ? marksof(batch->entries, asked.moment->today, asked.moment->now)
                            : todaymarks{};
    };
    std::ostringstream out;
    switch (asked.what) {
    case answer::help: out << help(); break;
    case answer::version: out << "timetable " TIMETABLE_VERSION "\n"; break;
    case answer::week: break;
    case answer::grid:
        asked.json ? writejsongrid(*batch, out) : writegrid(batch->entries, out, marks());
        break;
    case answer::ics: writeics(*batch, *asked.from, asked.weeks, *asked.stamp, out); break;
    case answer::courses:
        asked.json ? writejsoncourses(*batch, out) : writecourses(*batch, out);
        break;
    case answer::find:
        asked.json ? writejsonfound(*batch, asked.text, out) : writefound(*batch, asked.text, out);
        break;
    case answer::day:
        asked.json ? writejsondays(*batch, *asked.day, asked.days, out)
                   : writedays(*batch, *asked.day, asked.days, out, marks());
        break;
    case answer::next: {
        const std::optional<comingclass> coming =
            nextclass(batch->entries, asked.moment->today, asked.moment->now);
        asked.json ? writejsonnext(*batch, coming, out) : writenextclass(coming, out, asked.marked);
        break;
    }
    }
    return out.str();
}

} // namespace

int main(int argc, char* argv[])
{
    dropreadimpliesexec(argv);
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]); // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)

    if (!arguments.empty() && !endsoptionsalone(arguments)) {
        std::optional<request> asked = readarguments(arguments, std::cerr);
        if (!asked)
            return exitmisuse;
        // Whether standard output is a terminal is asked now: the confinement refuses the ioctl.
        asked->marked = marksanswer(*asked, isatty(STDOUT_FILENO) == 1, std::getenv("NO_COLOR"),
                                    std::getenv("TERM"));
        // The clock and the time zone are read first, while the program may still open files, and
        // the answer is made before the confinement, which leaves it only its writing.
        if (const std::optional<unsettled> failure = settletimes(*asked, std::cerr)) {
            if (!failure->misuse.empty())
                misuse(std::cerr, failure->misuse);
            return failure->status;
        }
        const std::string made = answerto(*asked);
        confine();
        // The answer goes through the console's writer, as the session's output does: it waits on
        // a descriptor that would block, and makes no call that the confinement refuses.
        consolewriter out(STDOUT_FILENO);
        writewhole(out, made);
        if (!out.flush()) {
            tell(std::cerr, messages::cannotwrite);
            return exitfailed;
        }
        return exitdone;
    }

    const std::optional<std::string_view> ADMIN = admincode(std::getenv(settingname), std::cerr);
    if (!ADMIN)
        return exitmisuse;
    // From here on the program needs nothing but the descriptors it has.
    confine();
    return runconsole(STDIN_FILENO, STDOUT_FILENO, std::cerr, *ADMIN);
}
