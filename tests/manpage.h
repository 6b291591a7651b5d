// The manual page's list of messages, as the tests hold the program's messages to it.
#ifndef TIMETABLE_TESTS_MANPAGE_H
#define TIMETABLE_TESTS_MANPAGE_H

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace manpage {

// Returns the word as the page's text writes it, without the escapes of roff.
inline std::string unescaped(const std::string& word)
{
    std::string text;
    for (std::size_t at = 0; at < word.size(); ++at) {
        if (word[at] != '\\' || at + 1 == word.size()) {
            text.push_back(word[at]);
            continue;
        }
        const char next = word[++at];
        if (next == '-')
            text.push_back('-');
        else if (next == 'e')
            text.push_back('\\');
        else if (next != '&')
            text += std::string("\\") + next;
    }
    return text;
}

// Returns the pattern of a message that an item line of DIAGNOSTICS writes: its bold text as it
// is, and each argument, which the program fills in, as any text.
inline std::regex messagepattern(const std::string& line)
{
    std::istringstream words(line.substr(4)); // after ".It "
    std::string pattern;
    bool argument = false;
    bool joined = true; // no blank before the next piece
    for (std::string word; words >> word;) {
        if (word == "Sy" || word == "Ar") {
            argument = word == "Ar";
            if (argument) {
                pattern += joined ? "" : " ";
                pattern += ".*";
                joined = false;
            }
            continue;
        }
        if (word == "Ns") {
            joined = true;
            continue;
        }
        if (argument)
            continue;
        if (!joined)
            pattern.push_back(' ');
        for (const char ch : unescaped(word)) {
            if (std::isalnum(static_cast<unsigned char>(ch)) == 0)
                pattern.push_back('\\');
            pattern.push_back(ch);
        }
        joined = false;
    }
    return std::regex(pattern);
}

// Returns the patterns of the messages that the page's DIAGNOSTICS lists.
inline std::vector<std::regex> diagnostics(const char* path)
{
    std::ifstream page(path);
    std::vector<std::regex> patterns;
    bool insection = false;
    for (std::string line; std::getline(page, line);) {
        if (line.rfind(".Sh ", 0) == 0)
            insection = line == ".Sh DIAGNOSTICS";
        else if (insection && line.rfind(".It Sy timetable:", 0) == 0)
            patterns.push_back(messagepattern(line));
    }
    return patterns;
}

// True when the message is one that the page's DIAGNOSTICS lists.
inline bool listed(const std::vector<std::regex>& patterns, const std::string& message)
{
    return std::any_of(patterns.begin(), patterns.end(), [&message](const std::regex& pattern) {
        return std::regex_match(message, pattern);
    });
}

} // namespace manpage

#endif
