// Reads and writes of the console, shared by the sign-in, the menu loop and the services.
//
// Every line that the program ends is written out at once, with one write of its own, as the
// standard end-of-line manipulator would; text without a line end waits in the output buffer. A
// text made whole before it is written, as an option's answer is, goes out in one write.
//
// Every read takes its characters from the stream's one buffer. Before a read has to wait for more
// input, the output tied to the stream is flushed, so that a prompt is on the screen first. Once
// that output has failed, nothing more is read: the read answers as at the end of the input. A read
// that runs into the end of the input, or whose read of the descriptor fails, marks the stream
// failed: the session is over, its caller writes nothing more, and every later read answers the
// same at once.
//
// A descriptor that its parent left non-blocking is waited on until it is ready, without changing
// its flags, which it shares with other processes.
#ifndef TIMETABLE_CONSOLE_H
#define TIMETABLE_CONSOLE_H

#include <climits>
#include <cstddef>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>

#include "fixedtext.h"

constexpr std::size_t consoleblock = 16384; // what one read takes, and what output can wait

// A buffer of input whose characters the reads look at where they lie, and take as they go. The
// end of its input and a read that fails both end what it supplies.
class inputbuffer : public std::streambuf {
  public:
    // The characters that the buffer holds and no read has taken yet.
    [[nodiscard]] std::string_view held() const
    {
        return {gptr(), static_cast<std::size_t>(egptr() - gptr())};
    }

    // Takes that many of the characters held; a buffer holds no more than an int counts.
    void take(std::size_t count)
    {
        gbump(static_cast<int>(count));
    }

    // The error number of the read that failed, or 0 when none has.
    [[nodiscard]] virtual int failure() const
    {
        return 0;
    }
};

// The console's input: a file descriptor read a block at a time. A failure's error number is kept.
class consoleinput : public inputbuffer {
  public:
    explicit consoleinput(int fd);
    consoleinput(const consoleinput&) = delete;
    consoleinput& operator=(const consoleinput&) = delete;
    consoleinput(consoleinput&&) = delete;
    consoleinput& operator=(consoleinput&&) = delete;
    ~consoleinput() override = default;

    [[nodiscard]] int failure() const override;

  protected:
    int_type underflow() override;

  private:
    int fd;
    int error = 0;
    char block[consoleblock] = {};
};
static_assert(consoleblock <= INT_MAX, "a block's characters are taken by an int's count");

// An input stream over an input buffer, which tells a failed read apart from the end of the input.
class inputstream : public std::istream {
  public:
    explicit inputstream(inputbuffer& buffer);

    // The buffer that the stream reads.
    [[nodiscard]] inputbuffer& buffer() const
    {
        return *source;
    }

    // The error number of the read that failed, or 0 when none has.
    [[nodiscard]] int failure() const;

  private:
    inputbuffer* source;
};

// A buffer of output that can also be handed lines whose ends are known already.
class outputbuffer : public std::streambuf {
  public:
    // Writes the text in parts that end at ends (each past its last line end), the last at the end
    // of the text: a part is a line, or lines that go out together. False when the buffer took not
    // all of it. A plain buffer takes the text as it is.
    virtual bool putlines(std::string_view text, std::span<const std::size_t> ends);
};

// The console's output: a file descriptor written at each line end, when the stream is flushed or
// when the block is full. A line with nothing waiting before it is written from where it lies. A
// write that fails fails the stream.
class consoleoutput : public outputbuffer {
  public:
    explicit consoleoutput(int fd);
    consoleoutput(const consoleoutput&) = delete;
    consoleoutput& operator=(const consoleoutput&) = delete;
    consoleoutput(consoleoutput&&) = delete;
    consoleoutput& operator=(consoleoutput&&) = delete;
    ~consoleoutput() override;

    // Writes each part with a write of its own, the first with what waits in the block before it.
    bool putlines(std::string_view text, std::span<const std::size_t> ends) override;

  protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize size) override;
    int sync() override;

  private:
    [[nodiscard]] bool writeall(std::string_view bytes) const;
    bool putline(std::string_view line);
    bool drain();
    std::size_t keep(std::string_view text);

    int fd;
    char block[consoleblock] = {};
};

// An output buffer that keeps in memory what it is given.
class memoryoutput : public outputbuffer {
  public:
    // What the buffer has been given.
    [[nodiscard]] const std::string& text() const
    {
        return kept;
    }

  protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize size) override;

  private:
    std::string kept;
};

// An output stream over an output buffer, which can hand it lines whose ends are known.
class outputstream : public std::ostream {
  public:
    explicit outputstream(outputbuffer& buffer);

    // The buffer that the stream writes.
    [[nodiscard]] outputbuffer& buffer() const
    {
        return *sink;
    }

  private:
    outputbuffer* sink;
};

// Writes the text. On the console each line that it ends goes out at once, and the rest with the
// next line end or before a read waits.
void writetext(std::ostream& out, std::string_view text);

// Writes the lines, whose ends are known: on the console, each with a write of its own and no
// search for its end.
template <std::size_t capacity, std::size_t linecount>
void writelines(outputstream& out, const fixedlines<capacity, linecount>& lines)
{
    if (out && !out.buffer().putlines(lines.text.view(), {lines.ends, lines.count}))
        out.setstate(std::ios::badbit);
}

// Writes text that is whole lines, ready all at once: on the console, in one write where the
// descriptor takes it all.
void writewhole(outputstream& out, std::string_view text);

// Writes the text and a line end.
void writeline(std::ostream& out, std::string_view text = {});

// What every read of the console answers: it got what it reads, the input ended first, or a read
// of the input failed.
enum class readresult { got, ended, failed };

// True for the characters that token reads skip: blank, tab, line feed, vertical tab, form feed
// and carriage return.
bool iswhite(int ch);

// Skips white space and takes the next character.
readresult readtokenchar(inputstream& in, char& ch);

// Skips white space and reads a whole number with an optional sign, stopping in front of the first
// character that cannot continue it. When it got characters that are no whole number within int (a
// missing digit, a value too large), number is left empty.
readresult readchoice(inputstream& in, std::optional<int>& number);

// Drops what is left of the current line, its line end included.
readresult droprestofline(inputstream& in);

// Reads the next line without its line end into text. It keeps at most capacity + 1 characters and
// discards the rest, so that a text longer than capacity tells that the line was longer.
readresult readline(inputstream& in, std::string& text, std::size_t capacity);

#endif
