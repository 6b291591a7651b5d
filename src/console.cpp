// Reads and writes of the console, shared by the sign-in, the menu loop and the services.
#include "console.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <poll.h>
#include <sys/select.h>
#include <unistd.h>

namespace {

// Waits until fd is ready to be read, or written when forwriting; answers as select and poll do.
// It uses select for the descriptors that fit its set, because poll refuses to run (EINVAL) once
// the descriptor limit is lower than its count of descriptors, as it is in a confined process.
// poll serves only descriptors at or past FD_SETSIZE, which the program itself is never given: it
// reads 0 and writes 1. Under the limit of 0 such a wait fails, and so does the call it served.
int waitready(int fd, bool forwriting)
{
    if (fd >= FD_SETSIZE) {
        pollfd ready{fd, static_cast<short>(forwriting ? POLLOUT : POLLIN), 0};
        return poll(&ready, 1, -1);
    }
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    fd_set* const readable = forwriting ? nullptr : &set;
    fd_set* const writable = forwriting ? &set : nullptr;
    return select(fd + 1, readable, writable, nullptr, nullptr);
}

// True when a call on fd failed only because fd is non-blocking and not ready, after waiting
// until it is ready to be read, or written when forwriting; false for any other failure, with
// errno kept, and for a wait that fails, with the wait's errno, which tells what went wrong.
bool waitedforready(int fd, bool forwriting)
{
    if (errno != EAGAIN && errno != EWOULDBLOCK)
        return false;
    int waited = 0;
    do
        waited = waitready(fd, forwriting);
    while (waited < 0 && errno == EINTR);
    return waited >= 0;
}

// Writes the bytes to the descriptor, waiting while it would block and going on after a partial
// write; false when the descriptor took not all of them.
bool writeall(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t put = write(fd, bytes.data(), bytes.size());
        if (put < 0 && (errno == EINTR || waitedforready(fd, true)))
            continue;
        if (put <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// Returns the next character without taking it, or -1 at the end of the input.
int peekchar(consolereader& in)
{
    const std::string_view now = in.held();
    return now.empty() ? -1 : static_cast<unsigned char>(now.front());
}

// Skips white space and returns the first other character, not taken, or -1 at the end of the
// input. Every read of a token starts with it, and it is inlined into each.
[[gnu::always_inline]] inline int skipwhite(consolereader& in)
{
    for (std::string_view now = in.held(); !now.empty(); now = in.held()) {
        std::size_t white = 0;
        while (white < now.size() && iswhite(now[white]))
            ++white;
        in.take(white);
        if (white < now.size())
            return static_cast<unsigned char>(now[white]);
    }
    return -1;
}

// Takes the rest of the current line, its line end included, handing each part of it before the
// line end to kept as it lies in the reader's block.
template <typename keeper>
readresult takeline(consolereader& in, const keeper& kept)
{
    if (in.state() != readresult::got)
        return in.state();
    for (std::string_view now = in.held(); !now.empty(); now = in.held()) {
        const std::size_t end = now.find('\n');
        kept(now.substr(0, end));
        if (end != std::string_view::npos) {
            in.take(end + 1);
            return readresult::got;
        }
        in.take(now.size());
    }
    return in.end();
}

} // namespace

bool iswhite(int ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

consolewriter::consolewriter(int fd_) : fd(fd_)
{
}

consolewriter::consolewriter() : fd(-1)
{
}

consolewriter::~consolewriter()
{
    flush();
}

// Writes the bytes out, or keeps them in memory for a writer without a descriptor; false, and
// the writer failed, when the descriptor took not all of them.
bool consolewriter::put(std::string_view bytes)
{
    if (fd < 0)
        memory.append(bytes);
    else if (!writeall(fd, bytes))
        broken = true;
    return !broken;
}

bool consolewriter::flush()
{
    if (broken)
        return false;
    const std::size_t size = waiting;
    waiting = 0;
    return size == 0 || put({block, size});
}

// Copies the text into the block, writing the block out each time it fills; false when such a
// write failed. Memory keeps it at once.
bool consolewriter::keep(std::string_view text)
{
    if (fd < 0)
        return put(text);
    while (text.size() > sizeof block - waiting) {
        const std::size_t room = sizeof block - waiting;
        std::memcpy(&block[waiting], text.data(), room);
        waiting += room;
        text.remove_prefix(room);
        if (!flush())
            return false;
    }
    std::memcpy(&block[waiting], text.data(), text.size());
    waiting += text.size();
    return true;
}

// Writes a whole line, with what waits in the block before it; false when it was not all written.
// A line with nothing waiting before it, the session's common path, is written from where it lies,
// inlined where lines are written, with no call between their loop and the write.
[[gnu::always_inline]] inline bool consolewriter::putline(std::string_view line)
{
    if (waiting == 0 && fd >= 0) {
        broken = !writeall(fd, line);
        return !broken;
    }
    if (waiting == 0)
        return put(line);
    return keep(line) && flush();
}

void consolewriter::text(std::string_view text)
{
    if (broken)
        return;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        if (!putline(text.substr(0, end + 1)))
            return;
        text.remove_prefix(end + 1);
    }
    if (!text.empty())
        keep(text);
}

void consolewriter::lines(std::string_view text, std::span<const std::size_t> ends)
{
    std::size_t start = 0;
    for (const std::size_t end : ends) {
        if (broken || !putline({text.data() + start, end - start}))
            return;
        start = end;
    }
}

consolereader::consolereader(int fd_, consolewriter* tied_) : fd(fd_), tied(tied_)
{
}

consolereader::consolereader(std::string_view text, consolewriter* tied_)
    : fd(-1), tied(tied_), rest(text)
{
}

// Reads more into the block, which holds no character that a read has not taken, and returns what
// it holds then: the read may have to wait, so the tied writer is flushed first, and nothing more
// is read once that writer has failed. Empty at the end of the input, after a failed read and
// after a failed flush. It is kept out of line, so that the reads' common path, which finds
// characters held, is inlined.
[[gnu::noinline]] std::string_view consolereader::refill()
{
    if (ending != readresult::got || (tied != nullptr && !tied->flush()) || fd < 0)
        return {};
    ssize_t got = 0;
    do
        got = read(fd, block, sizeof block);
    while (got < 0 && (errno == EINTR || waitedforready(fd, false)));
    if (got < 0)
        error = errno;
    if (got <= 0)
        return {};
    rest = {block, static_cast<std::size_t>(got)};
    return rest;
}

readresult consolereader::end()
{
    ending = error != 0 ? readresult::failed : readresult::ended;
    rest = {};
    return ending;
}

void writetext(consolewriter& out, std::string_view text)
{
    out.text(text);
}

void writewhole(consolewriter& out, std::string_view text)
{
    const std::size_t end[] = {text.size()};
    out.lines(text, end);
}

void writeline(consolewriter& out, std::string_view text)
{
    out.text(text);
    out.text("\n");
}

readresult readtokenchar(consolereader& in, char& ch)
{
    if (in.state() != readresult::got)
        return in.state();
    const int next = skipwhite(in);
    if (next < 0)
        return in.end();
    in.take(1);
    ch = static_cast<char>(next);
    return readresult::got;
}

readresult readchoice(consolereader& in, std::optional<int>& number)
{
    number.reset();
    if (in.state() != readresult::got)
        return in.state();
    int ch = skipwhite(in);
    const bool negative = ch == '-';
    if (ch == '+' || ch == '-') {
        in.take(1);
        ch = peekchar(in);
    }
    if (ch < 0)
        return in.end();
    if (ch < '0' || ch > '9')
        return readresult::got;

    // The magnitude is kept in a long long and stops growing past the largest int, so that digits
    // without end cost nothing and never overflow.
    constexpr long long limit = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    for (; ch >= '0' && ch <= '9'; ch = peekchar(in)) {
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (ch - '0');
        in.take(1);
    }
    // A number cannot be known to be whole before the character after it has been seen.
    if (ch < 0)
        return in.end();
    const long long value = negative ? -magnitude : magnitude;
    if (value >= INT_MIN && value <= INT_MAX)
        number = static_cast<int>(value);
    return readresult::got;
}

readresult readline(consolereader& in, std::string& text, std::size_t capacity)
{
    text.clear();
    return takeline(in, [&text, capacity](std::string_view part) {
        text.append(part.substr(0, capacity + 1 - text.size()));
    });
}

readresult droprestofline(consolereader& in)
{
    return takeline(in, [](std::string_view /*part*/) {});
}
