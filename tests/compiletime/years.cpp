// A message MESSAGE checked, as the clock's messages are, to name the year YEAR. It must build only
// while the message writes the year's four digits.
#include <chrono>

#include "dates.h"

namespace {

static_assert(namesyear(MESSAGE, std::chrono::year(YEAR)), "the message names another year");

} // namespace

int main()
{
    return 0;
}
