// Runs the built program on a session and collects what it did.
#include "runprogram.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <iterator>
#include <poll.h>
#include <pwd.h>
#include <stdexcept>
#include <string>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr std::size_t outputcap = 64U << 20; // what a test keeps of each stream

// True when the environment entry, NAME=value, sets one of the names that the entries set.
bool setsoneof(const char* entry, const std::vector<std::string>& entries)
{
    return std::any_of(entries.begin(), entries.end(), [entry](const std::string& each) {
        const std::size_t name = each.find('=') + 1;
        return std::strncmp(entry, each.c_str(), name) == 0;
    });
}

// Returns the current environment without TIMETABLE_ADMIN, the names to unset and what the wanted
// entries set again, with the wanted value and entries added.
std::vector<std::string> childenvironment(const runoptions& options)
{
    std::vector<std::string> unset;
    std::transform(options.unset.begin(), options.unset.end(), std::back_inserter(unset),
                   [](const std::string& name) { return name + "="; });
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "TIMETABLE_ADMIN=", 16) != 0 &&
            !setsoneof(*entry, options.environment) && !setsoneof(*entry, unset))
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

// Throws for a call of the test's own that failed with errno.
[[noreturn]] void cannot(const char* what)
{
    throw std::system_error(errno, std::generic_category(), std::string("runprogram: ") + what);
}

// The two ends of a pipe, closed when it goes unless they were closed before.
class pipeends {
  public:
    pipeends()
    {
        if (pipe(ends) != 0)
            cannot("cannot make a pipe");
    }
    pipeends(const pipeends&) = delete;
    pipeends& operator=(const pipeends&) = delete;
    pipeends(pipeends&&) = delete;
    pipeends& operator=(pipeends&&) = delete;
    ~pipeends()
    {
        closeend(0);
        closeend(1);
    }
    [[nodiscard]] int end(int which) const
    {
        return ends[which];
    }
    // Closes one end, 0 for reading or 1 for writing, once.
    void closeend(int which)
    {
        if (ends[which] >= 0)
            close(ends[which]);
        ends[which] = -1;
    }

  private:
    int ends[2] = {-1, -1};
};

// Sets O_NONBLOCK on the descriptor's open file, which the program shares.
void setnonblocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
        cannot("cannot make a pipe non-blocking");
}

// Reads what is there on fd into sink, at most limit bytes (0: any); false once the stream is at
// its end.
bool drain(int fd, std::string& sink, std::size_t limit)
{
    char chunk[65536];
    const std::size_t size = limit == 0 ? sizeof chunk : std::min(limit, sizeof chunk);
    const ssize_t got = read(fd, chunk, size);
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

bool becomenobody()
{
    const passwd* const entry = getpwnam("nobody");
    const uid_t nobody = entry != nullptr ? entry->pw_uid : 65534;
    const gid_t nogroup = entry != nullptr ? entry->pw_gid : 65534;
    return setgroups(0, nullptr) == 0 && setresgid(nogroup, nogroup, nogroup) == 0 &&
           setresuid(nobody, nobody, nobody) == 0;
}

runresult runprogram(const std::vector<inputpart>& input, const runoptions& options)
{
    pipeends inpipe;
    pipeends outpipe;
    pipeends errpipe;
    if (options.nonblockinginput)
        setnonblocking(inpipe.end(0));
    if (options.nonblockingoutput)
        setnonblocking(outpipe.end(1));
    if (options.outputpipesize > 0)
        fcntl(outpipe.end(1), F_SETPIPE_SZ, static_cast<int>(options.outputpipesize));
    if (options.outputprefill > 0) {
        const std::string filler(options.outputprefill, '.');
        if (write(outpipe.end(1), filler.data(), filler.size()) !=
            static_cast<ssize_t>(filler.size()))
            throw std::runtime_error("cannot fill the output pipe");
    }
    std::vector<std::string> env = childenvironment(options);
    std::vector<char*> envp = pointers(env);
    const std::string path = options.program.value_or(programpath());
    std::vector<std::string> args = {path};
    args.insert(args.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv = pointers(args);

    const pid_t pid = fork();
    if (pid < 0)
        cannot("cannot start the program");
    if (pid == 0) {
        signal(SIGPIPE, options.ignoresigpipe ? SIG_IGN : SIG_DFL);
        if (options.readimpliesexec) {
            const int persona = personality(0xffffffff);
            if (persona == -1 ||
                personality(static_cast<unsigned long>(persona) | READ_IMPLIES_EXEC) == -1)
                _exit(126);
        }
        if (options.unlimitedcore) {
            rlimit core{};
            getrlimit(RLIMIT_CORE, &core);
            core.rlim_cur = core.rlim_max;
            setrlimit(RLIMIT_CORE, &core);
        }
        if (options.closestdin)
            close(0);
        else if (options.stdinfile)
            place(open(options.stdinfile->c_str(), O_RDONLY), 0);
        else
            place(dup(options.stdinfd >= 0 ? options.stdinfd : inpipe.end(0)), 0);
        place(dup(options.stdoutfd >= 0 ? options.stdoutfd : outpipe.end(1)), 1);
        place(dup(errpipe.end(1)), 2);
        for (pipeends* each : {&inpipe, &outpipe, &errpipe}) {
            each->closeend(0);
            each->closeend(1);
        }
        for (const int fd : options.inherited)
            if (fcntl(fd, F_SETFD, 0) != 0)
                _exit(126);
        for (const auto& [fd, at] : options.placed)
            if (dup2(fd, at) != at)
                _exit(126);
        if (options.descriptorlimit) {
            const rlimit limit{*options.descriptorlimit, *options.descriptorlimit};
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
                _exit(126);
        }
        if (options.asnobody && !becomenobody())
            _exit(126);
        execve(path.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    inpipe.closeend(0);
    outpipe.closeend(1);
    errpipe.closeend(1);
    fcntl(inpipe.end(1), F_SETFL, O_NONBLOCK);
    signal(SIGPIPE, SIG_IGN);

    runresult result;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(options.timeoutseconds);
    std::size_t part = 0;
    std::uint64_t repeat = 0;
    std::size_t offset = 0;
    // Each end reads -1 once it is closed, so the pipes say which streams are still open.
    while (outpipe.end(0) >= 0 || errpipe.end(0) >= 0) {
        const int outfd = outpipe.end(0);
        const int errfd = errpipe.end(0);
        while (inpipe.end(1) >= 0 && part < input.size() &&
               (repeat >= input[part].repeat || input[part].text.empty())) {
            ++part;
            repeat = 0;
            offset = 0;
        }
        if (inpipe.end(1) >= 0 && part >= input.size() && !options.keepinputopen)
            inpipe.closeend(1);
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            kill(pid, SIGKILL);
            result.timedout = true;
            break;
        }
        const bool feeding = inpipe.end(1) >= 0 && part < input.size();
        pollfd fds[3] = {
            {feeding ? inpipe.end(1) : -1, POLLOUT, 0}, {outfd, POLLIN, 0}, {errfd, POLLIN, 0}};
        const int wait =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) +
            1;
        if (poll(fds, 3, wait) < 0 && errno != EINTR)
            break;
        if (feeding && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const std::string& text = input[part].text;
            std::size_t size = text.size() - offset;
            if (options.inputchunk != 0)
                size = std::min(size, options.inputchunk);
            const ssize_t put = write(inpipe.end(1), text.data() + offset, size);
            if (options.pausemicroseconds > 0)
                usleep(static_cast<useconds_t>(options.pausemicroseconds));
            if (put < 0 && errno != EAGAIN && errno != EINTR) {
                inpipe.closeend(1); // the program stopped reading
            } else if (put > 0) {
                offset += static_cast<std::size_t>(put);
                if (offset == text.size()) {
                    offset = 0;
                    ++repeat;
                }
            }
        }
        if (outfd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            const bool open = drain(outfd, result.out, options.outputchunk);
            if (options.pausemicroseconds > 0)
                usleep(static_cast<useconds_t>(options.pausemicroseconds));
            if (!open || (options.closeoutputearly && result.out.find('\n') != std::string::npos))
                outpipe.closeend(0);
        }
        if (errfd >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
            !drain(errfd, result.err, 0))
            errpipe.closeend(0);
    }
    inpipe.closeend(1);
    outpipe.closeend(0);
    errpipe.closeend(0);

    int status = 0;
    rusage usage{};
    // After the output has closed the program should end by itself; it gets the rest of its time.
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            cannot("cannot wait for the program");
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
    if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
        result.coredumped = WCOREDUMP(status);
    }
    result.maxrsskib = usage.ru_maxrss;
    // What the pipe held before the program wrote is not the program's.
    result.out.erase(0, std::min(result.out.size(), options.outputprefill));
    return result;
}
