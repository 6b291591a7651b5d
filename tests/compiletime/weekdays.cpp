// A day table whose second row is the weekday SECOND, and which, with SHORT, lacks Sunday, checked
// as the built-in one is. It must build only while its rows are the seven weekdays, each once, from
// Monday.
#include "week.h"

namespace {

constexpr dayfacts table[] = {
    {"Monday", "1", "monday", std::chrono::Monday},
    {"Tuesday", "2", "tuesday", SECOND},
    {"Wednesday", "3", "wednesday", std::chrono::Wednesday},
    {"Thurday", "4", "thursday", std::chrono::Thursday},
    {"Friday", "5", "friday", std::chrono::Friday},
    {"Saturday", "6", "saturday", std::chrono::Saturday},
#ifndef SHORT
    {"Sunday", "7", "sunday", std::chrono::Sunday},
#endif
};
static_assert(weekdaysinorder(table),
              "the day rows are the seven weekdays, each once, from Monday");

} // namespace

int main()
{
    return table[0].label.empty() ? 1 : 0;
}
