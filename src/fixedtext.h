// Text of a bounded size held in place, so that tables of it can be made at compile time and
// written from where they lie.
#ifndef TIMETABLE_FIXEDTEXT_H
#define TIMETABLE_FIXEDTEXT_H

#include <algorithm>
#include <cstddef>
#include <string_view>

// The bytes past the size are left as they are: a text gathered at run time costs only what it
// holds. A table made at compile time starts from a value-initialized one, all zero.
template <std::size_t capacity>
struct fixedtext {
    char bytes[capacity]; // NOLINT(cppcoreguidelines-pro-type-member-init)
    std::size_t size = 0;

    // Appends the text. More than the capacity leaves a constant evaluation no constant, and so
    // stops the compilation of a table made with it.
    constexpr void append(std::string_view text)
    {
        if (text.size() > capacity - size)
            throw "a text past the capacity of its table";
        std::copy(text.begin(), text.end(), &bytes[size]);
        size += text.size();
    }

    [[nodiscard]] constexpr std::string_view view() const
    {
        return {bytes, size};
    }
};

#endif
