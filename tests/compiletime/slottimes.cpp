// A slot whose header row text is HEADER and whose times are 8:30 to 9:30, checked as the built-in
// slots are. It must build only while the text writes those times.
#include "timetabledata.h"

namespace {

constexpr slotfacts table[] = {{"A", {8, 30}, {9, 30}, HEADER, "8:30-9:30"}};
static_assert(slotsagree(table), "a slot's texts write other times than its own");

} // namespace

int main()
{
    return static_cast<int>(table[0].header.size()) == 0 ? 1 : 0;
}
