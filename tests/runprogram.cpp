// Runs the built program on a session and collects what it did.
#include "runprogram.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::size_t outputcap = 64U << 20; // what a test keeps of each stream

// Returns the current environment without TIMETABLE_ADMIN, with the wanted value and entries
// added.
std::vector<std::string> childenvironment(const runoptions& options)
{
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "TIMETABLE_ADMIN=", 16) != 0)
            env.emplace_back(*entry);
    if (options.admin)
        env.push_back("TIMETABLE_ADMIN=" + *options.admin);
    env.insert(env.end(), options.environment.begin(), options.environment.end());
    return env;
}

// Returns pointers to the texts, ended by a null pointer, as execve takes them.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> all;
    all.reserve(texts.size() + 1);
    std::transform(texts.begin(), texts.end(), std::back_inserter(all),
                   [](std::string& text) { return text.data(); });
    all.push_back(nullptr);
    return all;
}

// In the child: puts the descriptor in place as standard stream target, or exits when it cannot.
// The descriptor is a copy of its own, so that closing the originals afterwards cannot close the
// stream it became.
void place(int fd, int target)
{
    if (fd < 0 || dup2(fd, target) != target)
        _exit(126);
    if (fd != target)
        close(fd);
}

// Reads what is there on fd into sink; false once the stream is at its end.
bool drain(int fd, std::string& sink)
{
    char chunk[65536];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got > 0) {
        const std::size_t room = outputcap > sink.size() ? outputcap - sink.size() : 0;
        sink.append(chunk, std::min(room, static_cast<std::size_t>(got)));
        return true;
    }
    return got < 0 && (errno == EINTR || errno == EAGAIN);
}

} // namespace

std::string programpath()
{
    return TIMETABLE_EXE;
}

runresult runprogram(const std::string& input, const runoptions& options)
{
    return runprogram(std::vector<inputpart>{{input, 1}}, options);
}

runresult runprogram(const std::vector<inputpart>& input, const runoptions& options)
{
    int inpipe[2];
    int outpipe[2];
    int errpipe[2];
    if (pipe(inpipe) != 0 || pipe(outpipe) != 0 || pipe(errpipe) != 0)
        return {};
    std::vector<std::string> env = childenvironment(options);
    std::vector<char*> envp = pointers(env);
    const std::string path = options.program.value_or(programpath());
    std::vector<std::string> args = {path};
    args.insert(args.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv = pointers(args);

    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGPIPE, options.ignoresigpipe ? SIG_IGN : SIG_DFL);
        if (options.closestdin)
            close(0);
        else if (options.stdinfile)
            place(open(options.stdinfile->c_str(), O_RDONLY), 0);
        else
            place(dup(options.stdinfd >= 0 ? options.stdinfd : inpipe[0]), 0);
        place(dup(options.stdoutfd >= 0 ? options.stdoutfd : outpipe[1]), 1);
        place(dup(errpipe[1]), 2);
        for (int fd : {inpipe[0], inpipe[1], outpipe[0], outpipe[1], errpipe[0], errpipe[1]})
            close(fd);
        execve(path.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(inpipe[0]);
    close(outpipe[1]);
    close(errpipe[1]);
    fcntl(inpipe[1], F_SETFL, O_NONBLOCK);
    signal(SIGPIPE, SIG_IGN);

    runresult result;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(options.timeoutseconds);
    std::size_t part = 0;
    std::uint64_t repeat = 0;
    std::size_t offset = 0;
    int infd = inpipe[1];
    int outfd = outpipe[0];
    int errfd = errpipe[0];
    auto closefd = [](int& fd) {
        close(fd);
        fd = -1;
    };
    while (outfd >= 0 || errfd >= 0) {
        while (infd >= 0 && part < input.size() &&
               (repeat >= input[part].repeat || input[part].text.empty())) {
            ++part;
            repeat = 0;
            offset = 0;
        }
        if (infd >= 0 && part >= input.size())
            closefd(infd);
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            kill(pid, SIGKILL);
            result.timedout = true;
            break;
        }
        pollfd fds[3] = {{infd, POLLOUT, 0}, {outfd, POLLIN, 0}, {errfd, POLLIN, 0}};
        const int wait =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) +
            1;
        if (poll(fds, 3, wait) < 0 && errno != EINTR)
            break;
        if (infd >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const std::string& text = input[part].text;
            const ssize_t put = write(infd, text.data() + offset, text.size() - offset);
            if (put < 0 && errno != EAGAIN && errno != EINTR) {
                closefd(infd); // the program stopped reading
            } else if (put > 0) {
                offset += static_cast<std::size_t>(put);
                if (offset == text.size()) {
                    offset = 0;
                    ++repeat;
                }
            }
        }
        if (outfd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            const bool open = drain(outfd, result.out);
            if (!open || (options.closeoutputearly && result.out.find('\n') != std::string::npos))
                closefd(outfd);
        }
        if (errfd >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
            !drain(errfd, result.err))
            closefd(errfd);
    }
    for (int fd : {infd, outfd, errfd})
        if (fd >= 0)
            close(fd);

    int status = 0;
    rusage usage{};
    // After the output has closed the program should end by itself; it gets the rest of its time.
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            result.timedout = true;
            wait4(pid, &status, 0, &usage);
            break;
        }
        usleep(1000);
    }
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    result.maxrsskib = usage.ru_maxrss;
    return result;
}
