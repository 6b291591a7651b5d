// Reads lines of byte strings written in hexadecimal and writes each as a refusal shows it, in
// hexadecimal too, a line each, so that a test can hold the shown form to another decoder's.
#include <cstdio>
#include <iostream>
#include <string>

#include "shown.h"

namespace {

constexpr std::string_view hexdigits = "0123456789abcdef";

// Returns the bytes that the hexadecimal text writes; a digit of no pair is left out.
std::string frombase16(const std::string& text)
{
    std::string bytes;
    for (std::size_t at = 0; at + 1 < text.size(); at += 2)
        bytes.push_back(static_cast<char>(std::stoi(text.substr(at, 2), nullptr, 16)));
    return bytes;
}

// Returns the bytes written in hexadecimal.
std::string tobase16(const std::string& bytes)
{
    std::string text;
    for (const char each : bytes) {
        const auto byte = static_cast<unsigned char>(each);
        text.push_back(hexdigits[byte >> 4U]);
        text.push_back(hexdigits[byte & 0xfU]);
    }
    return text;
}

} // namespace

int main()
{
    for (std::string line; std::getline(std::cin, line);)
        std::cout << tobase16(visible(frombase16(line))) << '\n';
    return std::cout.flush() ? 0 : 1;
}
