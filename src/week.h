// The week's shape: its days, the slots of a day, and their times, each fact written once, here.
#ifndef TIMETABLE_WEEK_H
#define TIMETABLE_WEEK_H

#include <chrono>
#include <cstddef>
#include <iterator>
#include <string_view>

// A day of the week: the label of its row in a timetable ("Thurday" is the program's own
// spelling), the code that the edit takes for it, its name, in lower case, in the edit's list and
// in the export's event names, and the weekday it is.
struct dayfacts {
    std::string_view label;
    std::string_view code;
    std::string_view name;
    std::chrono::weekday weekday;
};

// The rows of a timetable after its header row, from Monday.
inline constexpr dayfacts days[] = {
    {"Monday", "1", "monday", std::chrono::Monday},
    {"Tuesday", "2", "tuesday", std::chrono::Tuesday},
    {"Wednesday", "3", "wednesday", std::chrono::Wednesday},
    {"Thurday", "4", "thursday", std::chrono::Thursday},
    {"Friday", "5", "friday", std::chrono::Friday},
    {"Saturday", "6", "saturday", std::chrono::Saturday},
    {"Sunday", "7", "sunday", std::chrono::Sunday},
};
constexpr int daycount = static_cast<int>(std::size(days));

// True when the rows are the seven weekdays, each once, in the order of the week from Monday.
template <std::size_t count>
constexpr bool weekdaysinorder(const dayfacts (&table)[count])
{
    constexpr unsigned weekdays = 7;
    if (count != weekdays)
        return false;
    for (std::size_t row = 0; row < count; ++row)
        if (table[row].weekday != std::chrono::Monday + std::chrono::days(row))
            return false;
    return true;
}
static_assert(weekdaysinorder(days), "the day rows are the seven weekdays, each once, from Monday");

// Returns the row of the day table that is the weekday.
constexpr int dayrow(std::chrono::weekday weekday)
{
    for (int row = 0; row < daycount; ++row)
        if (days[row].weekday == weekday)
            return row;
    return 0; // every weekday has its row, as the check above holds
}

// A time of day.
struct clocktime {
    int hour;
    int minute;
};

constexpr int minutesperhour = 60;

// Returns the minutes from midnight to the time.
constexpr int minutesof(clocktime time)
{
    return time.hour * minutesperhour + time.minute;
}

// A slot of the day: the code that the edit takes for it, its start and end, its text in the
// header row, and its times as the edit's list writes them, on a 12-hour clock.
struct slotfacts {
    std::string_view code;
    clocktime start;
    clocktime end;
    std::string_view header;
    std::string_view edittimes;
};

// The columns of a timetable after its day label, from the first class of the day.
inline constexpr slotfacts slots[] = {
    {"A", {8, 30}, {9, 30}, "8:30-9:30", "8:30-9:30"},
    {"B", {9, 30}, {10, 30}, "9:30-10:30", "9:30-10:30"},
    {"C", {10, 30}, {11, 30}, "10:30-11:30", "10:30-11:30"},
    {"D", {11, 30}, {12, 30}, "11:30-12:30", "11:30-12:30"},
    {"E", {14, 0}, {15, 0}, "14:00-15:00", "2:00-3:00"},
    {"F", {15, 0}, {16, 0}, "15:00-16:00", "3:00-4:00"},
    {"G", {16, 0}, {17, 0}, "16:00-17:00", "4:00-5:00"},
    {"H", {17, 0}, {18, 0}, "17:00-18:00", "5:00-6:00"},
};
constexpr int slotcount = static_cast<int>(std::size(slots));

// True when text writes the time as H:MM, the hour on a 24-hour clock or, with twelvehour, on a
// 12-hour one, without a leading zero.
constexpr bool showstime(std::string_view text, clocktime time, bool twelvehour)
{
    constexpr int noon = 12;
    const int hour = twelvehour && time.hour > noon ? time.hour - noon : time.hour;
    const char minutes[] = {static_cast<char>('0' + time.minute / 10),
                            static_cast<char>('0' + time.minute % 10)};
    const std::string_view tail(minutes, 2);
    if (hour >= 10)
        return text.size() == 5 && text[0] == '0' + hour / 10 && text[1] == '0' + hour % 10 &&
               text[2] == ':' && text.substr(3) == tail;
    return text.size() == 4 && text[0] == '0' + hour && text[1] == ':' && text.substr(2) == tail;
}

// True when the slot's header and edit texts write its start and end, joined by a dash, and it
// starts before it ends.
constexpr bool slotagrees(const slotfacts& slot)
{
    const auto writes = [&slot](std::string_view text, bool twelvehour) {
        const std::size_t dash = text.find('-');
        return dash != std::string_view::npos &&
               showstime(text.substr(0, dash), slot.start, twelvehour) &&
               showstime(text.substr(dash + 1), slot.end, twelvehour);
    };
    return minutesof(slot.start) < minutesof(slot.end) && writes(slot.header, false) &&
           writes(slot.edittimes, true);
}

// True when every slot agrees with its times, and each starts once the one before it has ended.
template <std::size_t count>
constexpr bool slotsagree(const slotfacts (&table)[count])
{
    for (std::size_t at = 0; at < count; ++at) {
        const clocktime previous = at == 0 ? clocktime{0, 0} : table[at - 1].end;
        if (!slotagrees(table[at]) || minutesof(table[at].start) < minutesof(previous))
            return false;
    }
    return true;
}
static_assert(slotsagree(slots), "a slot's texts write other times than its own");

#endif
