// Text of a bounded size held in place, so that tables of it can be made at compile time and
// written from where they lie.
#ifndef TIMETABLE_FIXEDTEXT_H
#define TIMETABLE_FIXEDTEXT_H

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <numeric>
#include <string_view>

// Every byte starts zero, past the size too, so that a text made at compile time and one made
// again at run time (a timetable's view after an edit) hold the same bytes.
template <std::size_t capacity>
struct fixedtext {
    char bytes[capacity] = {};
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

// Lines of text of a bounded size held in place, with where each ends, so that each can be written
// from where it lies without a search for its end.
template <std::size_t capacity, std::size_t linecount>
struct fixedlines {
    fixedtext<capacity> text;
    std::size_t ends[linecount] = {}; // where each line ends, past its line end
    std::size_t count = 0;

    // Appends the text to the line under way.
    constexpr void append(std::string_view more)
    {
        text.append(more);
    }

    // Ends the line under way. More lines than linecount stop a constant evaluation too.
    constexpr void endline()
    {
        if (count == linecount)
            throw "a line past the count of its table";
        text.append("\n");
        ends[count++] = text.size;
    }
};

// A text that only counts what is appended to it: made by the same steps as a fixed text or
// fixed lines, it tells the capacity that they need.
struct textmeasure {
    std::size_t size = 0;

    constexpr void append(std::string_view more)
    {
        size += more.size();
    }

    constexpr void endline()
    {
        ++size;
    }
};

// Returns the room that the rows take as lines: each row and its line end.
template <std::size_t count>
constexpr std::size_t linesroom(const std::string_view (&rows)[count])
{
    return std::accumulate(
        std::begin(rows), std::end(rows), std::size_t{0},
        [](std::size_t room, std::string_view row) { return room + row.size() + 1; });
}

// Returns the rows as lines, each row a line.
template <std::size_t capacity, std::size_t count>
constexpr fixedlines<capacity, count> linesof(const std::string_view (&rows)[count])
{
    fixedlines<capacity, count> lines{};
    for (const std::string_view row : rows) {
        lines.append(row);
        lines.endline();
    }
    return lines;
}

#endif
