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

#include "arguments.h"
#include "calendar.h"
#include "confine.h"
#include "console.h"
#include "messages.h"
#include "session.h"
#include "timetabledata.h"

namespace {

// Writes what the request asks for: the usage and a short help, the version, the batch's week,
// its iCalendar file, a day's classes or the next class. Every local time is converted here, so
// that nothing after it needs the time zone's file.
void answer(const request& asked, const clockreading& now, std::ostream& out)
{
    switch (asked.what) {
    case option::help: out << help(); break;
    case option::version: out << "timetable " TIMETABLE_VERSION "\n"; break;
    case option::week: fulltimetable(asked.batch, out); break;
    case option::ics:
        writeics(asked.batch, asked.from.value_or(now.today), asked.weeks, now.stamp, out);
        break;
    case option::day: writeday(asked.batch, asked.on.value_or(now.today), out); break;
    case option::next: {
        const timetablegrid grid = builtintimetable(asked.batch);
        writecoming(nextclass(grid, now.today, now.now), out);
        break;
    }
    case option::from:
    case option::weeks:
    case option::date:
    case option::at: break;
    }
}

// Returns the clock that the request needs: the current time where nothing given stands for it,
// the given local time of --next, and SOURCE_DATE_EPOCH's stamp for an export; nothing after a
// failure, told on err with the exit status it calls for.
std::optional<clockreading> clockfor(const request& asked, std::ostream& err, int& status)
{
    const char* const epoch = asked.what == option::ics ? std::getenv(epochname) : nullptr;
    clockreading reading;
    if (needsclock(asked, epoch != nullptr)) {
        const std::optional<clockreading> now = readclock(err);
        if (!now) {
            status = exitfailed;
            return std::nullopt;
        }
        reading = *now;
    }
    status = exitmisuse;
    if (epoch != nullptr) {
        const std::optional<std::time_t> stamp = epochstamp(epoch, err);
        if (!stamp)
            return std::nullopt;
        reading.stamp = *stamp;
    }
    if (asked.at) {
        // The time zone is read now, while the program may still open its file.
        tzset();
        const std::vector<std::time_t> instants = instantsof(*asked.at);
        if (instants.empty()) {
            err << messages::misuse << "--at " << minutetext(*asked.at)
                << " is a time that the local clock does not show\n"
                << usage() << std::endl;
            return std::nullopt;
        }
        reading.now = instants.front();
        reading.today = asked.at->day;
    }
    return reading;
}

} // namespace

int main(int argc, char* argv[])
{
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]); // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)

    if (!arguments.empty() && !endsoptionsalone(arguments)) {
        std::optional<request> asked = readarguments(arguments, std::cerr);
        if (!asked)
            return exitmisuse;
        // The clock and the time zone are read first, while the program may still open files, and
        // the answer is made before the confinement, which leaves it only its writing.
        int status = exitdone;
        const std::optional<clockreading> now = clockfor(*asked, std::cerr, status);
        if (!now)
            return status;
        if (!settlestart(*asked, *now, std::cerr))
            return exitmisuse;
        std::ostringstream made;
        answer(*asked, *now, made);
        confine();
        // The answer goes through the console's writer, as the session's output does: it waits on
        // a descriptor that would block, and makes no call that the confinement refuses.
        consoleoutput console(STDOUT_FILENO);
        std::ostream out(&console);
        writetext(out, made.str());
        if (!out.flush()) {
            std::cerr << messages::cannotwrite << std::endl;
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
