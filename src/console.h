// Reads of the console input, shared by the sign-in, the menu loop and the services.
//
// Every read takes its characters from the stream's one buffer. Before a read has to wait for more
// input, the output tied to the stream is flushed, so that a prompt is on the screen first. A read
// that runs into the end of the input marks the stream failed: the session is over, and its caller
// writes nothing more.
#ifndef TIMETABLE_CONSOLE_H
#define TIMETABLE_CONSOLE_H

#include <cstddef>
#include <istream>
#include <string>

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
