// Reads and writes of the console, shared by the sign-in, the menu loop and the services: one
// reader of standard input and one writer of standard output.
//
// Every line that the program ends is written out at once, with one write of its own, as the
// standard end-of-line manipulator would; text without a line end waits in the writer's block. A
// text made whole before it is written, as an option's answer is, goes out in one write. Once a
// write has failed, the writer writes nothing more.
//
// Every read takes its characters from the reader's one block. Before a read has to wait for more
// input, the writer tied to the reader is flushed, so that a prompt is on the screen first. Once
// that writer has failed, nothing more is read: the read answers as at the end of the input. A
// read that runs into the end of the input, or whose read of the descriptor fails, ends the
// reader: the session is over, its caller writes nothing more, and every later read answers the
// same at once.
//
// A descriptor that its parent left non-blocking is waited on until it is ready, without changing
// its flags, which it shares with other processes.
#ifndef TIMETABLE_CONSOLE_H
#define TIMETABLE_CONSOLE_H

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "fixedtext.h"

constexpr std::size_t consoleblock = 16384; // what one read takes, and what output can wait

// What every read of the console answers: it got what it reads, the input ended first, or a read
// of the input failed.
enum class readresult { got, ended, failed };

// The console's output: a descriptor written at each line end, when it is flushed or when its
// block is full, a line with nothing waiting before it from where it lies; or, made without one,
// memory that keeps what it is given (an option's answer before it is written, a test's).
class consolewriter {
  public:
    explicit consolewriter(int fd);
    consolewriter();
    consolewriter(const consolewriter&) = delete;
    consolewriter& operator=(const consolewriter&) = delete;
    consolewriter(consolewriter&&) = delete;
    consolewriter& operator=(consolewriter&&) = delete;
    // Writes out what waits in the block.
    ~consolewriter();

    // Writes the text: each line that it ends with a write of its own, the first with what waits
    // in the block before it; what follows the last line end waits.
    void text(std::string_view text);

    // Writes the text in parts that end at ends (each past its last line end), each part with a
    // write of its own, the first with what waits before it.
    void lines(std::string_view text, std::span<const std::size_t> ends);

    // Writes out what waits in the block; false once a write has failed.
    bool flush();

    // True once a write has failed.
    [[nodiscard]] bool failed() const
    {
        return broken;
    }

    // What a writer without a descriptor has been given.
    [[nodiscard]] const std::string& kept() const
    {
        return memory;
    }

  private:
    bool put(std::string_view bytes);
    bool putline(std::string_view line);
    bool keep(std::string_view text);

    int fd;
    bool broken = false;
    std::size_t waiting = 0;
    std::string memory;
    char block[consoleblock] = {};
};

// The console's input: a descriptor read a block at a time, or, made from a text, that text (a
// test's), tied to the writer that a read flushes before it waits.
class consolereader {
  public:
    explicit consolereader(int fd, consolewriter* tied = nullptr);
    explicit consolereader(std::string_view text, consolewriter* tied = nullptr);
    consolereader(const consolereader&) = delete;
    consolereader& operator=(const consolereader&) = delete;
    consolereader(consolereader&&) = delete;
    consolereader& operator=(consolereader&&) = delete;
    ~consolereader() = default;

    // The characters that the reader holds and no read has taken, read from the descriptor when it
    // holds none; empty once the input has ended or failed.
    [[nodiscard]] std::string_view held()
    {
        return rest.empty() ? refill() : rest;
    }

    // Takes that many of the characters held.
    void take(std::size_t count)
    {
        rest.remove_prefix(count);
    }

    // What a read answers now: got while the input goes on, or how it ended.
    [[nodiscard]] readresult state() const
    {
        return ending;
    }

    // Ends the input as a read that found nothing more: ended, or failed after a failed read.
    readresult end();

    // The error number of the read that failed, or 0 when none has.
    [[nodiscard]] int failure() const
    {
        return error;
    }

  private:
    std::string_view refill();

    int fd;
    consolewriter* tied;
    std::string_view rest;
    readresult ending = readresult::got;
    int error = 0;
    char block[consoleblock] = {};
};

// Writes the text. On the console each line that it ends goes out at once, and the rest with the
// next line end or before a read waits.
void writetext(consolewriter& out, std::string_view text);

// Writes the lines, whose ends are known: on the console, each with a write of its own and no
// search for its end.
template <std::size_t capacity, std::size_t linecount>
void writelines(consolewriter& out, const fixedlines<capacity, linecount>& lines)
{
    out.lines(lines.text.view(), {lines.ends, lines.count});
}

// Writes text that is whole lines, ready all at once: on the console, in one write where the
// descriptor takes it all.
void writewhole(consolewriter& out, std::string_view text);

// Writes the text and a line end.
void writeline(consolewriter& out, std::string_view text = {});

// True for the characters that token reads skip: blank, tab, line feed, vertical tab, form feed
// and carriage return.
bool iswhite(int ch);

// Skips white space and takes the next character.
readresult readtokenchar(consolereader& in, char& ch);

// Skips white space and reads a whole number with an optional sign, stopping in front of the first
// character that cannot continue it. When it got characters that are no whole number within int (a
// missing digit, a value too large), number is left empty.
readresult readchoice(consolereader& in, std::optional<int>& number);

// Drops what is left of the current line, its line end included.
readresult droprestofline(consolereader& in);

// Reads the next line without its line end into text. It keeps at most capacity + 1 characters and
// discards the rest, so that a text longer than capacity tells that the line was longer.
readresult readline(consolereader& in, std::string& text, std::size_t capacity);

#endif
