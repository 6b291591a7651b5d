// filterarch.h read as on another target: every target macro that the header tests is taken away,
// whatever compiler builds this, and those of the TARGET_ case defined, as that target's compiler
// defines them. It must build only while the architecture named is EXPECTED's, or none where NONE
// is defined.
// The list of the macros taken away, one a line, is held to the header's by a unit test.
#undef __x86_64__
#undef __ILP32__
#undef __i386__
#undef __aarch64__
#undef __AARCH64EB__
#undef __arm__
#undef __ARM_EABI__
#undef __ARMEB__
#undef __powerpc64__
#undef __LITTLE_ENDIAN__
#undef __s390x__
#undef __riscv
#undef __riscv_xlen
#undef __mips__
#undef __MIPSEL__
#undef _ABI64
#undef _ABIO32
#undef _MIPS_SIM
#undef __loongarch64
// The end of the list.

#if defined(TARGET_AARCH64)
#define __aarch64__ 1
#elif defined(TARGET_AARCH64EB)
#define __aarch64__ 1
#define __AARCH64EB__ 1
#elif defined(TARGET_ARM)
#define __arm__ 1
#define __ARM_EABI__ 1
#elif defined(TARGET_ARMOABI)
#define __arm__ 1
#elif defined(TARGET_PPC64LE)
#define __powerpc64__ 1
#define __LITTLE_ENDIAN__ 1
#elif defined(TARGET_PPC64)
#define __powerpc64__ 1
#elif defined(TARGET_S390X)
#define __s390x__ 1
#elif defined(TARGET_RISCV64)
#define __riscv 1
#define __riscv_xlen 64
#elif defined(TARGET_RISCV32)
#define __riscv 1
#define __riscv_xlen 32
#elif defined(TARGET_MIPS64EL) || defined(TARGET_MIPSEL)
#define __mips__ 1
#define __MIPSEL__ 1
#define _ABIO32 1
#define _ABI64 3
#ifdef TARGET_MIPS64EL
#define _MIPS_SIM _ABI64
#else
#define _MIPS_SIM _ABIO32
#endif
#elif defined(TARGET_LOONGARCH64)
#define __loongarch64 1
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
