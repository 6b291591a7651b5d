// Reads and writes of the console, shared by the sign-in, the menu loop and the services.
//
// Every line that the program ends is written out and flushed at once, as the standard end-of-line
// manipulator does; text without a line end waits in the output buffer.
//
// Every read takes its characters from the stream's one buffer. Before a read has to wait for more
// input, the output tied to the stream is flushed, so that a prompt is on the screen first. A read
// that runs into the end of the input marks the stream failed: the session is over, and its caller
// writes nothing more.
#ifndef TIMETABLE_CONSOLE_H
#define TIMETABLE_CONSOLE_H

#include <cstddef>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

constexpr std::size_t consoleblock = 16384; // what one read or write of the console moves at most

// The console's input: a file descriptor read a block at a time. The end of the input and a read
// that fails both end what it supplies.
class consoleinput : public std::streambuf {
  public:
    explicit consoleinput(int fd);

  protected:
    int_type underflow() override;

  private:
    int fd;
    char block[consoleblock] = {};
};

// The console's output: a file descriptor written when the stream is flushed or the block is full.
// A write that fails fails the stream.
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
    bool drain();

    int fd;
    char block[consoleblock] = {};
};

// Writes text that ends no line; it goes out with the next line end or before a read waits.
void writetext(std::ostream& out, std::string_view text);

// Writes the text and a line end, and flushes the output.
void writeline(std::ostream& out, std::string_view text = {});

// Skips white space and takes the next character; false when the input ended first.
bool readtokenchar(std::istream& in, char& ch);

enum class choiceread { number, notnumber, ended };

// Skips white space and reads a whole number with an optional sign, stopping in front of the
// first character that cannot continue it. A missing digit or a value beyond int is notnumber.
choiceread readchoice(std::istream& in, int& number);

// Drops what is left of the current line, its line end included; false when the input ended first.
bool droprestofline(std::istream& in);

// Reads the next line without its line end into text, keeping at most capacity characters and
// discarding the rest, and sets longer when there was a rest. False when the input ended first.
bool readline(std::istream& in, std::string& text, std::size_t capacity, bool& longer);

#endif
