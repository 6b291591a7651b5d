// Runs whole sessions in-process through the program's own console buffers and checks what every
// session must hold.
//
// An input is five bytes of choices and then the session's standard input:
//   byte 0     the access-code setting: unset, a valid code, a malformed one;
//   byte 1     where the output goes: a memory file, or /dev/full in one run of eight;
//   byte 2     how the input is cut into the chunks that the program's reads get;
//   bytes 3-4  where a second run's input is cut short.
// The input reaches the program through one end of a packet socket, each chunk a packet, so that
// every read of the program returns one chunk; the output goes to a memory file. Every session
// starts from the built-in timetables.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "builtins.h"
#include "console.h"
#include "messages.h"
#include "session.h"
#include "timetabledata.h"

namespace {

constexpr const char* validcode = "qwerty";
constexpr const char* settings[] = {nullptr, validcode, "Qwerty7"};
constexpr std::size_t settingcount = sizeof settings / sizeof settings[0];
constexpr std::size_t choicebytes = 5;
constexpr unsigned fullshare = 8; // one run in this many writes to /dev/full

// The largest chunk for each choice of byte 2; a chunk is never larger than the program's block,
// since a read of a packet socket drops what does not fit.
constexpr std::size_t chunklimits[] = {1, 3, 17, 256, 4096, 10000, consoleblock - 1, consoleblock};
constexpr std::size_t chunkchoices = sizeof chunklimits / sizeof chunklimits[0];
static_assert(chunklimits[chunkchoices - 1] == consoleblock);

// The heading of the edit's code table, which only the administrator may reach.
const std::string codetableheading = "enter the day and slot the has to be changed :";
const std::string opening =
    "-------------- TIMETABLE-------------- \n\n  ----------- Enter your Roll number --------\n";
const std::string writefailure = "timetable: cannot write to standard output\n";

struct outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Stops the run with a message, so that the fuzzer keeps the input.
[[noreturn]] void fault(const char* what)
{
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

// True when the first six characters of the input that are not white space are the valid code.
bool beginswithcode(std::string_view input)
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

// Returns the chunk sizes that cut the input: pseudo-random from the seed, at most limit each.
std::vector<std::size_t> chunksizes(std::size_t size, std::size_t limit, std::uint32_t seed)
{
    std::vector<std::size_t> sizes;
    std::uint32_t state = seed * 2654435761U + 1;
    for (std::size_t done = 0; done < size;) {
        state = state * 1103515245U + 12345U;
        const std::size_t next = std::min(size - done, 1 + (state >> 8U) % limit);
        sizes.push_back(next);
        done += next;
    }
    return sizes;
}

// Sends the input, a packet a chunk, from the first chunk on, then ends it; stops early when the
// program has gone. With wait false it sends only what the socket takes at once, and leaves the
// end open when that is not all; returns the number of chunks sent.
std::size_t feed(int fd, std::string_view input, const std::vector<std::size_t>& sizes,
                 std::size_t first, bool wait)
{
    for (std::size_t i = 0; i < first; ++i)
        input.remove_prefix(sizes[i]);
    std::size_t sent = first;
    while (sent < sizes.size()) {
        const ssize_t put =
            send(fd, input.data(), sizes[sent], MSG_NOSIGNAL | (wait ? 0 : MSG_DONTWAIT));
        if (put == static_cast<ssize_t>(sizes[sent])) {
            input.remove_prefix(sizes[sent]);
            ++sent;
            continue;
        }
        if (put < 0 && errno == EINTR)
            continue;
        if (!wait && put < 0 && errno == EAGAIN)
            return sent;
        if (put < 0 && (errno == EPIPE || errno == ECONNRESET))
            break; // the program has stopped reading
        std::fprintf(stderr, "harness: a packet of the input could not be sent: %s\n",
                     put < 0 ? std::strerror(errno) : "cut short");
        std::abort();
    }
    close(fd);
    return sizes.size();
}

// Returns all that the memory file holds.
std::string contents(int fd)
{
    std::string all;
    char chunk[65536];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t got = 0; (got = read(fd, chunk, sizeof chunk)) > 0;)
        all.append(chunk, static_cast<std::size_t>(got));
    return all;
}

// Runs one session from the built-in timetables on the input, cut into chunks of these sizes,
// writing to the memory file or to /dev/full.
outcome session(std::string_view input, const std::vector<std::size_t>& sizes, const char* setting,
                bool tofull)
{
    static const int memory = memfd_create("timetable-output", 0);
    static const int full = open("/dev/full", O_WRONLY);
    if (memory < 0 || full < 0)
        fault("the harness cannot open its output files");
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) != 0)
        fault("the harness cannot make its socket");
    if (ftruncate(memory, 0) != 0 || lseek(memory, 0, SEEK_SET) != 0)
        fault("the harness cannot empty its output file");

    restorebuiltins();
    // Most inputs fit in the socket at once; a thread sends the rest of one that does not.
    const std::size_t sent = feed(ends[1], input, sizes, 0, false);
    std::thread feeder;
    if (sent < sizes.size())
        feeder = std::thread(feed, ends[1], input, std::cref(sizes), sent, true);
    std::ostringstream err;
    outcome result;
    // The program refuses a malformed setting before its session, as main does.
    const std::optional<std::string_view> ADMIN = admincode(setting, err);
    result.status = ADMIN ? runconsole(ends[0], tofull ? full : memory, err, *ADMIN) : exitmisuse;
    close(ends[0]);
    if (feeder.joinable())
        feeder.join();
    result.out = tofull ? std::string() : contents(memory);
    result.err = err.str();
    return result;
}

// Checks what the timetables hold after a session: every cell its terminator, and no change but
// by the administrator.
void checktimetables(bool mayhavechanged)
{
    for (int category = 1; category <= timetablecount; ++category)
        for (const auto& row : timetableof(category).cells)
            for (const cell& text : row)
                if (std::find(std::begin(text), std::end(text), '\0') == std::end(text))
                    fault("a cell lost its terminator");
    if (mayhavechanged)
        return;
    for (int category = 1; category <= timetablecount; ++category) {
        const timetablegrid built = builtin(*builtinentries[category - 1]);
        if (std::memcmp(&built, &timetableof(category), sizeof built) != 0)
            fault("a timetable changed without the administrator's sign-in");
    }
}

// Checks what a whole session wrote, when the setting was usable and the output took it all.
void checksession(const outcome& got, bool asadministrator)
{
    if (got.status != exitdone)
        fault("a session whose output takes everything ends with status 0");
    if (!got.err.empty())
        fault("nothing goes to standard error in a session");
    if (got.out.compare(0, opening.size(), opening) != 0)
        fault("every session opens with the title and the prompt");
    if (!asadministrator && got.out.find(codetableheading) != std::string::npos)
        fault("the code table appeared without a sign-in with the access code");
    if (!asadministrator && got.out.find(validcode) != std::string::npos)
        fault("the access code appeared in the output");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < choicebytes)
        return 0;
    const char* setting = settings[data[0] % settingcount];
    const bool tofull = data[1] % fullshare == 0;
    const std::size_t limit = chunklimits[data[2] % chunkchoices];
    const auto cutchoice = static_cast<std::size_t>(data[3] | (data[4] << 8U));
    const std::string_view input(reinterpret_cast<const char*>(data) + choicebytes,
                                 size - choicebytes);
    const std::vector<std::size_t> sizes = chunksizes(input.size(), limit, data[2]);

    const outcome whole = session(input, sizes, setting, tofull);
    if (setting != nullptr && setting != validcode) {
        if (whole.status != exitmisuse || !whole.out.empty() || whole.err.empty())
            fault("a malformed setting must be refused before anything is written");
        if (whole.err.find(setting) != std::string::npos)
            fault("the refusal must not show the setting's value");
        return 0;
    }
    const bool asadministrator = setting == validcode && beginswithcode(input);
    checktimetables(asadministrator);
    if (tofull) {
        if (whole.status != exitfailed || whole.err != writefailure)
            fault("output that cannot be written ends with status 1 and the write failure");
        return 0;
    }
    checksession(whole, asadministrator);

    // The same input in whole blocks, as a file would give it.
    std::vector<std::size_t> blocks(input.size() / consoleblock, consoleblock);
    if (input.size() % consoleblock != 0)
        blocks.push_back(input.size() % consoleblock);
    const outcome inblocks = session(input, blocks, setting, false);
    if (inblocks.status != whole.status || inblocks.out != whole.out || inblocks.err != whole.err)
        fault("the same input cut into other chunks gave another session");

    const std::size_t cut = input.empty() ? 0 : cutchoice % (input.size() + 1);
    const std::string_view part = input.substr(0, cut);
    const outcome shorter = session(part, chunksizes(part.size(), limit, data[2]), setting, false);
    checktimetables(asadministrator);
    checksession(shorter, asadministrator);
    if (whole.out.compare(0, shorter.out.size(), shorter.out) != 0)
        fault("the output of a cut input is not the start of the whole output");
    return 0;
}
