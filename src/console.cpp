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

// Returns the next character without taking it, or eof; when the buffer is empty and the read may
// have to wait, flushes the tied output first, and reads nothing more once that output has failed.
int peekchar(inputstream& in)
{
    std::streambuf* buffer = in.rdbuf();
    std::ostream* tied = in.tie();
    if (tied != nullptr && buffer->in_avail() <= 0 && !tied->flush())
        return traits::eof();
    return buffer->sgetc();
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

// Takes the next character, which peekchar has shown to be there.
void takechar(inputstream& in)
{
    in.rdbuf()->sbumpc();
}

// What a read answers on a stream that a read has ended: failed when a read of the console failed.
readresult over(const inputstream& in)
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
    return over(in);
}

// Skips white space and returns the first other character, not taken, or eof.
int skipwhite(inputstream& in)
{
    int ch = peekchar(in);
    while (ch != traits::eof() && iswhite(ch)) {
        takechar(in);
        ch = peekchar(in);
    }
    return ch;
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

// Writes out what the block holds; false when the descriptor took not all of it.
bool consoleoutput::drain()
{
    const auto pending = static_cast<std::size_t>(pptr() - pbase());
    std::size_t written = 0;
    while (written < pending) {
        const ssize_t put = write(fd, &block[written], pending - written);
        if (put < 0 && (errno == EINTR || waitedforready(fd, true)))
            continue;
        if (put <= 0)
            break;
        written += static_cast<std::size_t>(put);
    }
    setp(block, &block[sizeof block]);
    return written == pending;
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

std::streamsize consoleoutput::xsputn(const char* text, std::streamsize size)
{
    if (size <= 0)
        return 0;
    if (size <= epptr() - pptr()) {
        std::memcpy(pptr(), text, static_cast<std::size_t>(size));
        pbump(static_cast<int>(size));
        return size;
    }
    std::string_view rest(text, static_cast<std::size_t>(size));
    while (!rest.empty()) {
        if (pptr() == epptr() && !drain())
            break;
        const auto room = static_cast<std::size_t>(epptr() - pptr());
        const std::size_t part = std::min(rest.size(), room);
        std::memcpy(pptr(), rest.data(), part);
        pbump(static_cast<int>(part));
        rest.remove_prefix(part);
    }
    return size - static_cast<std::streamsize>(rest.size());
}

int consoleoutput::sync()
{
    return drain() ? 0 : -1;
}

// The writes go straight to the stream's buffer: formatting has nothing to do for plain text, and
// a failed write marks the stream bad as the formatted writes would.
void writetext(std::ostream& out, std::string_view text)
{
    const auto size = static_cast<std::streamsize>(text.size());
    if (out && out.rdbuf()->sputn(text.data(), size) != size)
        out.setstate(std::ios::badbit);
}

void writeline(std::ostream& out, std::string_view text)
{
    writetext(out, text);
    std::streambuf* buffer = out.rdbuf();
    if (out && (traits::eq_int_type(buffer->sputc('\n'), traits::eof()) || buffer->pubsync() != 0))
        out.setstate(std::ios::badbit);
}

readresult readtokenchar(inputstream& in, char& ch)
{
    if (!in)
        return over(in);
    const int next = skipwhite(in);
    if (next == traits::eof())
        return markended(in);
    takechar(in);
    ch = traits::to_char_type(next);
    return readresult::got;
}

readresult readchoice(inputstream& in, std::optional<int>& number)
{
    number.reset();
    if (!in)
        return over(in);
    int ch = skipwhite(in);
    if (ch == traits::eof())
        return markended(in);
    const bool negative = ch == '-';
    if (ch == '+' || ch == '-') {
        takechar(in);
        ch = peekchar(in);
    }
    if (ch == traits::eof())
        return markended(in);
    if (ch < '0' || ch > '9')
        return readresult::got;

    // The magnitude is kept in a long long and stops growing past the largest int, so that digits
    // without end cost nothing and never overflow.
    constexpr long long limit = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    while (ch >= '0' && ch <= '9') {
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (ch - '0');
        takechar(in);
        ch = peekchar(in);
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
    if (!in)
        return over(in);
    for (int ch = peekchar(in); ch != traits::eof(); ch = peekchar(in)) {
        takechar(in);
        if (ch == '\n')
            return readresult::got;
        if (text.size() <= capacity)
            text.push_back(traits::to_char_type(ch));
    }
    return markended(in);
}

readresult droprestofline(inputstream& in)
{
    std::string none;
    return readline(in, none, 0);
}

inputstream::inputstream(consoleinput& console_) : std::istream(&console_), console(&console_)
{
}

inputstream::inputstream(std::streambuf& other) : std::istream(&other)
{
}

int inputstream::failure() const
{
    return console == nullptr ? 0 : console->failure();
}
