// Reads and writes of the console, shared by the sign-in, the menu loop and the services.
#include "console.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ostream>
#include <poll.h>
#include <sys/select.h>
#include <unistd.h>

namespace {

using traits = std::istream::traits_type;

// Reads more into the buffer, which holds no character that a read has not taken, and returns
// what it holds then: the read may have to wait, so the tied output is flushed first, and nothing
// more is read once that output has failed. Empty at the end of the input, after a failed read and
// after a failed flush. It is kept out of line, so that the reads' common path, which finds
// characters held, is inlined.
[[gnu::noinline]] std::string_view refill(inputstream& in, inputbuffer& buffer)
{
    std::ostream* tied = in.tie();
    if (tied != nullptr && !tied->flush())
        return {};
    buffer.sgetc();
    return buffer.held();
}

// Returns the characters that the buffer holds and no read has taken, reading more when there are
// none. Each read looks the buffer up once and hands it on.
std::string_view held(inputstream& in, inputbuffer& buffer)
{
    const std::string_view now = buffer.held();
    return now.empty() ? refill(in, buffer) : now;
}

// Returns the next character without taking it, or eof.
int peekchar(inputstream& in, inputbuffer& buffer)
{
    const std::string_view now = held(in, buffer);
    return now.empty() ? traits::eof() : traits::to_int_type(now.front());
}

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

// What a read answers on a stream that a read has ended: failed when a read of the console failed.
readresult answerafterend(const inputstream& in)
{
    return in.bad() ? readresult::failed : readresult::ended;
}

// Marks the session over because a read ran into the end of the input, or into a failed read of
// the console, and says which.
readresult markended(inputstream& in)
{
    in.setstate(std::ios::eofbit | std::ios::failbit);
    if (in.failure() != 0)
        in.setstate(std::ios::badbit);
    return answerafterend(in);
}

// Skips white space and returns the first other character, not taken, or eof. Every read of a
// token starts with it, and it is inlined into each.
[[gnu::always_inline]] inline int skipwhite(inputstream& in, inputbuffer& buffer)
{
    for (std::string_view now = held(in, buffer); !now.empty(); now = held(in, buffer)) {
        std::size_t white = 0;
        while (white < now.size() && iswhite(now[white]))
            ++white;
        buffer.take(white);
        if (white < now.size())
            return traits::to_int_type(now[white]);
    }
    return traits::eof();
}

// Takes the rest of the current line, its line end included, handing each part of it before the
// line end to kept as it lies in the buffer.
template <typename keeper>
readresult takeline(inputstream& in, const keeper& kept)
{
    if (!in)
        return answerafterend(in);
    inputbuffer& buffer = in.buffer();
    for (std::string_view now = held(in, buffer); !now.empty(); now = held(in, buffer)) {
        const std::size_t end = now.find('\n');
        kept(now.substr(0, end));
        if (end != std::string_view::npos) {
            buffer.take(end + 1);
            return readresult::got;
        }
        buffer.take(now.size());
    }
    return markended(in);
}

} // namespace

bool iswhite(int ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

consoleinput::consoleinput(int fd_) : fd(fd_)
{
    setg(block, block, block);
}

consoleinput::int_type consoleinput::underflow()
{
    ssize_t got = 0;
    do
        got = read(fd, block, sizeof block);
    while (got < 0 && (errno == EINTR || waitedforready(fd, false)));
    if (got < 0)
        error = errno;
    if (got <= 0)
        return traits::eof();
    setg(block, block, &block[got]);
    return traits::to_int_type(block[0]);
}

int consoleinput::failure() const
{
    return error;
}

consoleoutput::consoleoutput(int fd_) : fd(fd_)
{
    setp(block, &block[sizeof block]);
}

consoleoutput::~consoleoutput()
{
    drain();
}

// Writes the bytes to the descriptor, waiting while it would block and going on after a partial
// write; false when the descriptor took not all of them.
bool consoleoutput::writeall(std::string_view bytes) const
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

// Writes out what the block holds, and empties it; false when the descriptor took not all of it.
bool consoleoutput::drain()
{
    const bool whole = writeall({pbase(), static_cast<std::size_t>(pptr() - pbase())});
    setp(block, &block[sizeof block]);
    return whole;
}

// Copies the text into the block, writing the block out each time it fills, and answers how much
// of the text the block took: all of it, or what it held when such a write failed.
std::size_t consoleoutput::keep(std::string_view text)
{
    std::size_t kept = 0;
    for (auto room = static_cast<std::size_t>(epptr() - pptr()); text.size() - kept > room;
         room = sizeof block) {
        std::memcpy(pptr(), &text[kept], room);
        pbump(static_cast<int>(room));
        kept += room;
        if (!drain())
            return kept;
    }
    std::memcpy(pptr(), &text[kept], text.size() - kept);
    pbump(static_cast<int>(text.size() - kept));
    return text.size();
}

consoleoutput::int_type consoleoutput::overflow(int_type ch)
{
    if (!drain())
        return traits::eof();
    if (traits::eq_int_type(ch, traits::eof()))
        return traits::not_eof(ch);
    *pptr() = traits::to_char_type(ch);
    pbump(1);
    return ch;
}

// Writes a whole line, with what waits in the block before it; false when it was not all written.
bool consoleoutput::putline(std::string_view line)
{
    if (pptr() == pbase())
        return writeall(line);
    return keep(line) == line.size() && drain();
}

// Each line that the text ends is written at once, each with a write of its own: what waits in the
// block goes out with the first, and every other is written from where it lies. What follows the
// last line end waits in the block. A line whose write fails is not taken.
std::streamsize consoleoutput::xsputn(const char* text, std::streamsize size)
{
    if (size <= 0)
        return 0;
    std::string_view rest(text, static_cast<std::size_t>(size));
    const auto taken = [size, &rest] { return size - static_cast<std::streamsize>(rest.size()); };
    for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
        if (!putline(rest.substr(0, end + 1)))
            return taken();
        rest.remove_prefix(end + 1);
    }
    return taken() + static_cast<std::streamsize>(rest.empty() ? 0 : keep(rest));
}

bool consoleoutput::putlines(std::string_view text, std::span<const std::size_t> ends)
{
    std::size_t start = 0;
    for (const std::size_t end : ends) {
        if (!putline(text.substr(start, end - start)))
            return false;
        start = end;
    }
    return true;
}

int consoleoutput::sync()
{
    return drain() ? 0 : -1;
}

bool outputbuffer::putlines(std::string_view text, std::span<const std::size_t> /*ends*/)
{
    const auto size = static_cast<std::streamsize>(text.size());
    return sputn(text.data(), size) == size;
}

memoryoutput::int_type memoryoutput::overflow(int_type ch)
{
    if (!traits::eq_int_type(ch, traits::eof()))
        kept.push_back(traits::to_char_type(ch));
    return traits::not_eof(ch);
}

std::streamsize memoryoutput::xsputn(const char* text, std::streamsize size)
{
    kept.append(text, static_cast<std::size_t>(size));
    return size;
}

outputstream::outputstream(outputbuffer& buffer_) : std::ostream(&buffer_), sink(&buffer_)
{
}

// The writes go straight to the stream's buffer: formatting has nothing to do for plain text, and
// a failed write marks the stream bad as the formatted writes would.
void writetext(std::ostream& out, std::string_view text)
{
    const auto size = static_cast<std::streamsize>(text.size());
    if (out && out.rdbuf()->sputn(text.data(), size) != size)
        out.setstate(std::ios::badbit);
}

void writewhole(outputstream& out, std::string_view text)
{
    const std::size_t end[] = {text.size()};
    if (out && !out.buffer().putlines(text, end))
        out.setstate(std::ios::badbit);
}

void writeline(std::ostream& out, std::string_view text)
{
    writetext(out, text);
    writetext(out, "\n");
}

readresult readtokenchar(inputstream& in, char& ch)
{
    if (!in)
        return answerafterend(in);
    inputbuffer& buffer = in.buffer();
    const int next = skipwhite(in, buffer);
    if (next == traits::eof())
        return markended(in);
    buffer.take(1);
    ch = traits::to_char_type(next);
    return readresult::got;
}

readresult readchoice(inputstream& in, std::optional<int>& number)
{
    number.reset();
    if (!in)
        return answerafterend(in);
    inputbuffer& buffer = in.buffer();
    int ch = skipwhite(in, buffer);
    const bool negative = ch == '-';
    if (ch == '+' || ch == '-') {
        buffer.take(1);
        ch = peekchar(in, buffer);
    }
    if (ch == traits::eof())
        return markended(in);
    if (ch < '0' || ch > '9')
        return readresult::got;

    // The magnitude is kept in a long long and stops growing past the largest int, so that digits
    // without end cost nothing and never overflow.
    constexpr long long limit = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    for (; ch >= '0' && ch <= '9'; ch = peekchar(in, buffer)) {
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (ch - '0');
        buffer.take(1);
    }
    // A number cannot be known to be whole before the character after it has been seen.
    if (ch == traits::eof())
        return markended(in);
    const long long value = negative ? -magnitude : magnitude;
    if (value >= INT_MIN && value <= INT_MAX)
        number = static_cast<int>(value);
    return readresult::got;
}

readresult readline(inputstream& in, std::string& text, std::size_t capacity)
{
    text.clear();
    return takeline(in, [&text, capacity](std::string_view part) {
        text.append(part.substr(0, capacity + 1 - text.size()));
    });
}

readresult droprestofline(inputstream& in)
{
    return takeline(in, [](std::string_view /*part*/) {});
}

inputstream::inputstream(inputbuffer& buffer_) : std::istream(&buffer_), source(&buffer_)
{
}

int inputstream::failure() const
{
    return source->failure();
}
