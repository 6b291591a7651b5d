// Reads and writes of the console, shared by the sign-in, the menu loop and the services.
//
// Every line that the program ends is written out at once, with one write of its own, as the
// standard end-of-line manipulator would; text without a line end waits in the output buffer.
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

#include <cstddef>
#include <istream>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

constexpr std::size_t consoleblock = 16384; // what one read or write of the console moves at most

// The console's input: a file descriptor read a block at a time. The end of the input and a read
// that fails both end what it supplies; a failure's error number is kept.
class consoleinput : public std::streambuf {
  public:
    explicit consoleinput(int fd);
    consoleinput(const consoleinput&) = delete;
    consoleinput& operator=(const consoleinput&) = delete;
    consoleinput(consoleinput&&) = delete;
    consoleinput& operator=(consoleinput&&) = delete;
    ~consoleinput() override = default;

    // The error number of the read that failed, or 0 when none has.
    [[nodiscard]] int failure() const;

  protected:
    int_type underflow() override;

  private:
    int fd;
    int error = 0;
    char block[consoleblock] = {};
};

// An input stream that tells a failed read apart from the end of its input: over the console's
// input it has that buffer's error; over another buffer, which has none, it has none either.
class inputstream : public std::istream {
  public:
    explicit inputstream(consoleinput& console);
    explicit inputstream(std::streambuf& other);

    // The error number of the read that failed, or 0 when none has.
    [[nodiscard]] int failure() const;

  private:
    const consoleinput* console = nullptr;
};

// The console's output: a file descriptor written at each line end, when the stream is flushed or
// when the block is full. A line with nothing waiting before it is written from where it lies. A
// write that fails fails the stream.
class consoleoutput : public std::streambuf {
  public:
    explicit consoleoutput(int fd);
    consoleoutput(const consoleoutput&) = delete;
    consoleoutput& operator=(const consoleoutput&) = delete;
    consoleoutput(consoleoutput&&) = delete;
    consoleoutput& operator=(consoleoutput&&) = delete;
    ~consoleoutput() override;

  protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize size) override;
    int sync() override;

  private:
    bool writeall(std::string_view bytes);
    bool drain();
    std::size_t keep(std::string_view text);

    int fd;
    char block[consoleblock] = {};
};

// Writes the text. On the console each line that it ends goes out at once, and the rest with the
// next line end or before a read waits.
void writetext(std::ostream& out, std::string_view text);

// Writes the text and a line end.
void writeline(std::ostream& out, std::string_view text = {});

// What every read of the console answers: it got what it reads, the input ended first, or a read
// of the input failed.
enum class readresult { got, ended, failed };

// True for the characters that token reads skip: blank, tab, and the line, form and page ends.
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
