// The shown form of an argument, as every message that names one writes it: nothing that it
// holds can reach the terminal as a control sequence or pass for another argument.
#include "shown.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr unsigned char lastcontrol = 0x1f;
constexpr unsigned char del = 0x7f;
constexpr unsigned char c1lead = 0xc2; // the first byte of U+0080 to U+00BF in UTF-8
constexpr unsigned char c1last = 0x9f;

// Appends the byte as a backslash and three octal digits.
void appendoctal(std::string& shown, unsigned char byte)
{
    constexpr unsigned digitbits = 3;
    constexpr unsigned digitmask = 7;
    shown.push_back('\\');
    for (unsigned shift = 2 * digitbits;; shift -= digitbits) {
        shown.push_back(static_cast<char>('0' + ((byte >> shift) & digitmask)));
        if (shift == 0)
            break;
    }
}

// The code points of Unicode 14.0's category Cf, and the line and paragraph separators, as ranges
// of first and last: text that does not show, or that turns the text around it, and so could make
// an argument pass for another one.
constexpr std::pair<char32_t, char32_t> formatcharacters[] = {
    {0x00ad, 0x00ad},   {0x0600, 0x0605},   {0x061c, 0x061c},   {0x06dd, 0x06dd},
    {0x070f, 0x070f},   {0x0890, 0x0891},   {0x08e2, 0x08e2},   {0x180e, 0x180e},
    {0x200b, 0x200f},   {0x2028, 0x202e},   {0x2060, 0x2064},   {0x2066, 0x206f},
    {0xfeff, 0xfeff},   {0xfff9, 0xfffb},   {0x110bd, 0x110bd}, {0x110cd, 0x110cd},
    {0x13430, 0x13438}, {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a}, {0xe0001, 0xe0001},
    {0xe0020, 0xe007f},
};

// Returns the code point of the well-formed UTF-8 sequence of the length that text starts with.
char32_t codepoint(std::string_view text, std::size_t length)
{
    constexpr unsigned sixbits = 0x3f;
    constexpr unsigned leadbits[] = {0, 0x7f, 0x1f, 0x0f, 0x07};
    char32_t point = static_cast<unsigned char>(text[0]) & leadbits[length];
    for (std::size_t at = 1; at < length; ++at)
        point = (point << 6U) | (static_cast<unsigned char>(text[at]) & sixbits);
    return point;
}

// True for a code point of the table of format characters.
bool isformat(char32_t point)
{
    return std::any_of(
        std::begin(formatcharacters), std::end(formatcharacters),
        [point](const auto& range) { return point >= range.first && point <= range.second; });
}

} // namespace

std::size_t utf8sequence(std::string_view text)
{
    // Each lead byte's length and the range its second byte must fall in; the bytes after the
    // second are 0x80 to 0xBF.
    struct leadrange {
        std::size_t length;
        unsigned char first, last; // the lead bytes
        unsigned char secondfirst, secondlast;
    };
    constexpr leadrange leads[] = {
        {2, 0xc2, 0xdf, 0x80, 0xbf}, {3, 0xe0, 0xe0, 0xa0, 0xbf}, {3, 0xe1, 0xec, 0x80, 0xbf},
        {3, 0xed, 0xed, 0x80, 0x9f}, {3, 0xee, 0xef, 0x80, 0xbf}, {4, 0xf0, 0xf0, 0x90, 0xbf},
        {4, 0xf1, 0xf3, 0x80, 0xbf}, {4, 0xf4, 0xf4, 0x80, 0x8f},
    };
    if (text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    for (const leadrange& each : leads) {
        if (lead < each.first || lead > each.last)
            continue;
        if (text.size() < each.length)
            return 0;
        for (std::size_t at = 1; at < each.length; ++at) {
            const auto byte = static_cast<unsigned char>(text[at]);
            const unsigned char low = at == 1 ? each.secondfirst : 0x80;
            const unsigned char high = at == 1 ? each.secondlast : 0xbf;
            if (byte < low || byte > high)
                return 0;
        }
        return each.length;
    }
    return 0;
}

std::string visible(std::string_view argument)
{
    std::string shown;
    shown.reserve(argument.size());
    for (std::size_t i = 0; i < argument.size();) {
        const auto byte = static_cast<unsigned char>(argument[i]);
        if (byte <= lastcontrol || byte == del) {
            appendoctal(shown, byte);
            ++i;
            continue;
        }
        if (byte == '\\') {
            shown += "\\\\";
            ++i;
            continue;
        }
        if (byte < del) {
            shown.push_back(argument[i++]);
            continue;
        }
        const std::size_t length = utf8sequence(argument.substr(i));
        const bool hidden = length > 0 && (isformat(codepoint(argument.substr(i), length)) ||
                                           (byte == c1lead && length == 2 &&
                                            static_cast<unsigned char>(argument[i + 1]) <= c1last));
        if (length == 0 || hidden) {
            // A byte of no well-formed character, a control character of the second range, or a
            // format character: each of its bytes in octal.
            for (const std::size_t end = i + std::max<std::size_t>(length, 1); i < end; ++i)
                appendoctal(shown, static_cast<unsigned char>(argument[i]));
            continue;
        }
        shown.append(argument.substr(i, length));
        i += length;
    }
    return shown;
}

std::string quoted(std::string_view argument)
{
    const std::string shown = visible(argument);
    std::size_t cut = shown.size();
    if (shown.size() > shownlength) {
        // A boundary: not inside a character's bytes, nor inside a backslash's escape.
        cut = 0;
        for (std::size_t at = 0; at < shown.size();) {
            std::size_t length = 1;
            if (shown[at] == '\\')
                length = shown[at + 1] == '\\' ? 2 : 4;
            else
                length = std::max<std::size_t>(utf8sequence(std::string_view(shown).substr(at)), 1);
            if (at + length > shownlength)
                break;
            at += length;
            cut = at;
        }
    }
    // Appended in turn: g++ 12 warns of an overlap that cannot be in "'" + text.
    std::string text(1, '\'');
    text += shown.substr(0, cut);
    text.push_back('\'');
    if (cut < shown.size())
        text += " (cut to its first " + std::to_string(cut) + " bytes shown)";
    return text;
}
