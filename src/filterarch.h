// The system-call architecture that the build's code calls the kernel through, as a seccomp
// filter names it: TIMETABLE_FILTER_ARCH is defined to its value where the build can name one, and
// left undefined elsewhere, where the program goes without a filter.
#ifndef TIMETABLE_FILTERARCH_H
#define TIMETABLE_FILTERARCH_H

#if defined(__linux__) && __has_include(<linux/audit.h>) && __has_include(<linux/seccomp.h>)
#include <linux/audit.h>

// NOLINTBEGIN(cppcoreguidelines-macro-usage): the preprocessor alone knows the target
#if defined(__x86_64__) && !defined(__ILP32__)
#define TIMETABLE_FILTER_ARCH AUDIT_ARCH_X86_64
// x32 calls share the architecture value of x86-64 and set this bit of the call's number.
#define TIMETABLE_FILTER_X32_BIT 0x40000000U
#elif defined(__i386__)
#define TIMETABLE_FILTER_ARCH AUDIT_ARCH_I386
#elif defined(__aarch64__) && !defined(__AARCH64EB__)
#define TIMETABLE_FILTER_ARCH AUDIT_ARCH_AARCH64
#elif defined(__arm__) && defined(__ARM_EABI__) && !defined(__ARMEB__)
#define TIMETABLE_FILTER_ARCH AUDIT_ARCH_ARM
#elif defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)
#define TIMETABLE_FILTER_ARCH AUDIT_ARCH_PPC64LE
#elif defined(__s390x__)
#define TIMETABLE_FILTER_ARCH AUDIT_ARCH_S390X
#elif defined(__riscv) && __riscv_xlen == 64
#define TIMETABLE_FILTER_ARCH AUDIT_ARCH_RISCV64
#elif defined(__mips__) && defined(__MIPSEL__) && defined(_ABI64) && _MIPS_SIM == _ABI64
#define TIMETABLE_FILTER_ARCH AUDIT_ARCH_MIPSEL64
#elif defined(__mips__) && defined(__MIPSEL__) && defined(_ABIO32) && _MIPS_SIM == _ABIO32
#define TIMETABLE_FILTER_ARCH AUDIT_ARCH_MIPSEL
#elif defined(__loongarch64) && defined(AUDIT_ARCH_LOONGARCH64)
#define TIMETABLE_FILTER_ARCH AUDIT_ARCH_LOONGARCH64
#endif
// NOLINTEND(cppcoreguidelines-macro-usage)
#endif

#endif
