// filterarch.h read as on another target: this machine's target macros are taken away and those
// of the TARGET_ case defined, as that target's compiler defines them. It must build only while
// the architecture named is EXPECTED's, or none where NONE is defined.
#undef __x86_64__
#undef __ILP32__
#undef __i386__
#if defined(TARGET_AARCH64)
#define __aarch64__ 1
#elif defined(TARGET_RISCV64)
#define __riscv 1
#define __riscv_xlen 64
#elif defined(TARGET_X32)
#define __x86_64__ 1
#define __ILP32__ 1
#elif defined(TARGET_X8664)
#define __x86_64__ 1
#elif defined(TARGET_I386)
#define __i386__ 1
#endif

#include "filterarch.h"

#ifdef NONE
#ifdef TIMETABLE_FILTER_ARCH
#error an architecture is named where none must be
#endif
#else
static_assert(TIMETABLE_FILTER_ARCH == EXPECTED, "another architecture is named");
#endif

int main()
{
    return 0;
}
