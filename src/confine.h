// The program's confinement once it runs: it keeps standard input, output and error alone, and
// gives up the rights of the running kernel's Landlock, the making of any new descriptor, and
// every system call that its reads and writes do not need.
#ifndef TIMETABLE_CONFINE_H
#define TIMETABLE_CONFINE_H

#include <bit>
#include <cstddef>
#include <cstdint>

// The Landlock rights of three kinds, as the kernel numbers them.
struct landlockrights {
    std::uint64_t fs;     // file system actions
    std::uint64_t net;    // TCP and UDP ports bound, connected or sent to
    std::uint64_t scoped; // what may not reach outside the domain
};

// Where a seccomp filter finds a system call's arguments in the data that the kernel gives it:
// 64-bit words from this byte on, one an argument.
constexpr std::uint32_t filterarguments = 16;

// Returns where the filter finds the low 32 bits of the argument of that index, on a machine whose
// byte order is the one given: the word's first half or, big-endian, its second.
constexpr std::uint32_t lowhalfat(std::size_t index, std::endian order)
{
    constexpr std::uint32_t word = sizeof(std::uint64_t);
    constexpr std::uint32_t half = sizeof(std::uint32_t);
    return filterarguments + static_cast<std::uint32_t>(index) * word +
           (order == std::endian::big ? half : 0);
}

// The newest Landlock ABI version whose rights the program knows.
constexpr int newestlandlock = 11;

// Returns every right that Landlock ABI versions 1 to version know, or none for a version below 1;
// a version newer than the newest known gets all the rights the program knows.
landlockrights handledrights(int version);

// Runs the program again, with the arguments it was given, where it was started under the
// READ_IMPLIES_EXEC personality, which makes every readable mapping executable, its heap too; the
// personality is cleared first, so that the program that runs again, or this one where it cannot,
// maps nothing executable but its code. Returns where there was nothing to clear or the program
// could not run again.
void dropreadimpliesexec(char* argv[]);

// Closes every descriptor above standard error; sets no-new-privileges; makes the process not
// dumpable, with a core limit of 0, so that a crash leaves no core; puts the process in a
// Landlock domain that handles every right the running kernel and the program both know (or, where
// the kernel refuses those, the rights of the newest older version that it takes) and grants none
// of them; lowers the limit of open descriptors to 0, so that no descriptor of any kind can be made
// any more; and installs a seccomp filter that lets through only the system calls that reading
// standard input, writing standard output and standard error, the allocator's private memory
// (never executable), the C libraries' own locks and the end of the process need, and answers every
// other one with ENOSYS. The standard descriptors are read and written as before. Each step that
// the system refuses is left out, and the process goes on either way. Builds with
// AddressSanitizer's leak check or with coverage counts keep what they need at exit: reading /proc,
// or writing beneath the build folder, new descriptors, and every system call.
void confine();

#endif
