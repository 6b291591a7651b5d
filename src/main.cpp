// The program: it answers its arguments, or checks its setting, and then confines itself and runs
// the session on the console.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "arguments.h"
#include "calendar.h"
#include "confine.h"
#include "console.h"
#include "messages.h"
#include "session.h"
#include "timetabledata.h"

namespace {

// Writes what the request asks for and returns the exit status: the usage and a short help, the
// version, the batch's week, its iCalendar file, a day's classes or the next class; a failed write
// is told on err.
int answer(const request& asked, const clockreading& now, std::ostream& out, std::ostream& err)
{
    switch (asked.what) {
    case action::help: out << help(); break;
    case action::version: out << "timetable " TIMETABLE_VERSION "\n"; break;
    case action::week: fulltimetable(asked.batch, out); break;
    case action::ics:
        writeics(asked.batch, asked.from.value_or(now.today), asked.weeks, now.stamp, out);
        break;
    case action::day: writeday(asked.batch, asked.on.value_or(now.today), out); break;
    case action::next: writenext(asked.batch, now, out); break;
    }
    if (!out.flush()) {
        err << messages::cannotwrite << std::endl;
        return exitfailed;
    }
    return exitdone;
}

} // namespace

int main(int argc, char* argv[])
{
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]); // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)

    if (!arguments.empty()) {
        std::optional<request> asked = readarguments(arguments, std::cerr);
        if (!asked)
            return exitmisuse;
        // The clock and the time zone are read first, while the program may still open files.
        const std::optional<clockreading> now =
            needsclock(*asked) ? readclock(std::cerr) : clockreading{};
        if (!now || !settlestart(*asked, *now, std::cerr))
            return exitmisuse;
        confine();
        // The answer goes through the console's writer, as the session's output does: it waits on
        // a descriptor that would block, and makes no call that the confinement refuses.
        consoleoutput console(STDOUT_FILENO);
        std::ostream out(&console);
        return answer(*asked, *now, out, std::cerr);
    }

    const std::optional<std::string_view> ADMIN = admincode(std::getenv(settingname), std::cerr);
    if (!ADMIN)
        return exitmisuse;
    // From here on the program needs nothing but the descriptors it has.
    confine();
    return runconsole(STDIN_FILENO, STDOUT_FILENO, std::cerr, *ADMIN);
}
