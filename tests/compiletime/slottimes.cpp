// A slot from STARTH:STARTM to ENDH:ENDM whose header row text is HEADER and whose edit text is
// EDIT, with SECOND a second slot after it from SECONDSTART to SECONDEND written SECONDTEXT,
// checked as the built-in slots are. It must build only while the texts write the times and the
// slots run in order without overlapping.
#include "week.h"

namespace {

constexpr slotfacts table[] = {
    {"A", {STARTH, STARTM}, {ENDH, ENDM}, HEADER, EDIT},
#ifdef SECOND
    {"B", SECONDSTART, SECONDEND, SECONDTEXT, SECONDTEXT},
#endif
};
static_assert(slotsagree(table), "a slot's texts write other times than its own");

} // namespace

int main()
{
    return static_cast<int>(table[0].header.size()) == 0 ? 1 : 0;
}
