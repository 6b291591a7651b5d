// Reads of the console input, shared by the sign-in, the menu loop and the services.
#include "console.h"

#include <climits>
#include <ostream>

namespace {

using traits = std::istream::traits_type;

// Returns the next character without taking it, or eof; flushes the tied output first when the
// buffer is empty and the read may have to wait. An input that cannot be read (a closed descriptor,
// say) has ended: the file buffer reports that by throwing.
int peekchar(std::istream& in)
{
    std::streambuf* buffer = in.rdbuf();
    if (buffer->in_avail() <= 0 && in.tie() != nullptr)
        in.tie()->flush();
    try {
        return buffer->sgetc();
    } catch (...) {
        return traits::eof();
    }
}

// Takes the next character, which peekchar has shown to be there.
void takechar(std::istream& in)
{
    in.rdbuf()->sbumpc();
}

// Marks the session over because a read ran into the end of the input.
void markended(std::istream& in)
{
    in.setstate(std::ios::eofbit | std::ios::failbit);
}

// True for the characters that token reads skip.
bool iswhite(int ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// Skips white space and returns the first other character, not taken, or eof.
int skipwhite(std::istream& in)
{
    int ch = peekchar(in);
    while (ch != traits::eof() && iswhite(ch)) {
        takechar(in);
        ch = peekchar(in);
    }
    return ch;
}

} // namespace

bool readtokenchar(std::istream& in, char& ch)
{
    if (!in)
        return false;
    const int next = skipwhite(in);
    if (next == traits::eof()) {
        markended(in);
        return false;
    }
    takechar(in);
    ch = traits::to_char_type(next);
    return true;
}

choiceread readchoice(std::istream& in, int& number)
{
    if (!in)
        return choiceread::ended;
    int ch = skipwhite(in);
    if (ch == traits::eof()) {
        markended(in);
        return choiceread::ended;
    }
    const bool negative = ch == '-';
    if (ch == '+' || ch == '-') {
        takechar(in);
        ch = peekchar(in);
    }
    if (ch == traits::eof()) {
        markended(in);
        return choiceread::ended;
    }
    if (ch < '0' || ch > '9')
        return choiceread::notnumber;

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
    if (ch == traits::eof()) {
        markended(in);
        return choiceread::ended;
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value > INT_MAX || value < INT_MIN)
        return choiceread::notnumber;
    number = static_cast<int>(value);
    return choiceread::number;
}

bool droprestofline(std::istream& in)
{
    if (!in)
        return false;
    for (int ch = peekchar(in); ch != traits::eof(); ch = peekchar(in)) {
        takechar(in);
        if (ch == '\n')
            return true;
    }
    markended(in);
    return false;
}

bool readline(std::istream& in, std::string& text, std::size_t capacity, bool& longer)
{
    text.clear();
    longer = false;
    if (!in)
        return false;
    for (int ch = peekchar(in); ch != traits::eof(); ch = peekchar(in)) {
        takechar(in);
        if (ch == '\n')
            return true;
        if (text.size() < capacity)
            text.push_back(traits::to_char_type(ch));
        else
            longer = true;
    }
    markended(in);
    return false;
}
