// The program: it answers its arguments, or checks its setting, and then confines itself and runs
// the session on the console.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "arguments.h"
#include "confine.h"
#include "session.h"

int main(int argc, char* argv[])
{
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]); // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)

    if (!arguments.empty()) {
        std::optional<request> asked = readarguments(arguments, std::cerr);
        if (!asked)
            return exitmisuse;
        // An export reads the clock and the time zone first, while it may still open files.
        const std::optional<clockreading> now =
            asked->what == action::ics ? readclock(std::cerr) : clockreading{};
        if (!now || !settlestart(*asked, *now, std::cerr))
            return exitmisuse;
        confine();
        return answer(*asked, *now, std::cout, std::cerr);
    }

    const std::optional<std::string_view> ADMIN = admincode(std::getenv(settingname), std::cerr);
    if (!ADMIN)
        return exitbadsetting;
    // From here on the program needs nothing but the descriptors it has.
    confine();
    return runconsole(STDIN_FILENO, STDOUT_FILENO, std::cerr, *ADMIN);
}
