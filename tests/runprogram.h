// Runs the built program as its users meet it: a session on standard input, an environment, and
// its standard output, standard error, exit status and peak memory collected.
#ifndef TIMETABLE_TESTS_RUNPROGRAM_H
#define TIMETABLE_TESTS_RUNPROGRAM_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

// A stretch of input: text written repeat times in a row, so that huge inputs need no storage.
struct inputpart {
    std::string text;
    std::uint64_t repeat = 1;
};

struct runresult {
    std::string out;
    std::string err;
    int status = -1;         // exit status, or -1 when the program did not exit by itself
    int signal = 0;          // the signal that ended it, if any
    bool timedout = false;   // killed after the time limit
    bool coredumped = false; // the signal that ended it dumped a core
    long maxrsskib = 0;      // peak resident memory of the program
};

struct runoptions {
    std::optional<std::string> admin;     // TIMETABLE_ADMIN, unset when empty optional
    std::vector<std::string> arguments;   // the program's arguments after its name
    std::vector<std::string> environment; // entries added to the environment, NAME=value
    std::vector<std::string> unset;       // names taken out of the environment
    std::optional<std::string> program;   // another program to run in its place
    double timeoutseconds = 10;
    bool closestdin = false;              // run with standard input closed
    std::optional<std::string> stdinfile; // run with standard input opened on this path
    int stdinfd = -1;                     // or on this descriptor of the test's
    int stdoutfd = -1;                    // run with standard output on this descriptor
    std::vector<int> inherited;           // descriptors of the test's left open in the program
    bool closeoutputearly = false;        // stop reading standard output after its first line
    bool ignoresigpipe = false;           // start the program with the pipe signal ignored
    bool unlimitedcore = false;           // start it with no limit on a core's size
    bool readimpliesexec = false;         // start it under the READ_IMPLIES_EXEC personality
    bool keepinputopen = false;           // after the input, hold its pipe open: it never ends
    bool nonblockinginput = false;        // the program's input pipe left non-blocking
    bool nonblockingoutput = false;       // the program's output pipe left non-blocking
    std::size_t inputchunk = 0;           // write at most this much input at a time (0: any)
    std::size_t outputchunk = 0;          // read at most this much output at a time (0: any)
    std::size_t outputpipesize = 0;       // the output pipe's capacity (0: the system's own)
    std::size_t outputprefill = 0;        // bytes in the output pipe before the program starts
    int pausemicroseconds = 0;            // the pause after each such write or read
    // Descriptors of the test's, each put at the number beside it in the program.
    std::vector<std::pair<int, int>> placed;
    // The program's limit of descriptors, soft and hard, set once they are placed.
    std::optional<rlim_t> descriptorlimit;
    // Run it as the user nobody, whom no capability helps: the tests must run as root.
    bool asnobody = false;
};

// The path of the program under test.
std::string programpath();

// Makes the calling process the user nobody (the number Debian gives it where the system names
// none), with no supplementary groups: as root, in the child that is to run a program. Returns
// false where it cannot.
bool becomenobody();

// Runs the program; a run that cannot be set up (no pipe, no process) throws, and so fails the
// test that asked for it.
runresult runprogram(const std::vector<inputpart>& input, const runoptions& options = {});
runresult runprogram(const std::string& input, const runoptions& options = {});

#endif
