// Descriptors whose reads and writes fail in ways no ordinary file does.
#ifndef TIMETABLE_TESTS_EXITED_H
#define TIMETABLE_TESTS_EXITED_H

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Opens a file of /proc/PID/ for a process that has exited by the time this returns, or returns
// -1. Writes to its mem then return 0; writes to its comm and reads of its stat fail with ESRCH.
inline int exitedprocessfile(const char* name, int flags)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        pause();
        _exit(0);
    }
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/%s", static_cast<int>(child), name);
    const int fd = open(path, flags | O_CLOEXEC);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return fd;
}

#endif
