// The shown form of an argument, as every message that names one writes it.
#ifndef TIMETABLE_SHOWN_H
#define TIMETABLE_SHOWN_H

#include <cstddef>
#include <string>
#include <string_view>

// The most bytes of an argument's shown form that a message writes; a longer one is cut there,
// on a character's boundary, and says so.
constexpr std::size_t shownlength = 64;

// Returns the length of the well-formed UTF-8 sequence of more than one byte that text starts
// with, or 0: no overlong form, no surrogate, nothing past U+10FFFF.
std::size_t utf8sequence(std::string_view text);

// Returns the argument as a refusal shows it: printable text as it is, a backslash doubled, and
// each control byte, DEL, control character of the second range, format character (Unicode's
// category Cf, as Unicode 14.0 has it, and the line and paragraph separators), and byte of no
// well-formed UTF-8 character as a backslash and three octal digits for each of its bytes, so that
// no argument can reach the terminal as a control sequence or pass for another one.
std::string visible(std::string_view argument);

// Returns the argument quoted as a refusal shows it; a shown form longer than the most a message
// writes is cut at the last character's boundary within it, and says so after the quote.
std::string quoted(std::string_view argument);

#endif
