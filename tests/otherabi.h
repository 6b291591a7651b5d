/* Calls through another system-call ABI than the build's own, for the probe and the tests of
 * the confinement, in C and in C++. */
#ifndef TIMETABLE_TESTS_OTHERABI_H
#define TIMETABLE_TESTS_OTHERABI_H

#if defined(__i386__)
/* Makes the call of the number through the x86-64 ABI from this 32-bit process: a far return into
 * the kernel's 64-bit code segment, the call there, and a far return back into the 32-bit one;
 * the kernel's segments of user code are the same on every x86-64 kernel. Returns what the call
 * answered, a negative error number on failure. A kernel without the x86-64 ABI faults on the far
 * return. */
static inline long call64(long number, long first)
{
    long answer = number;
    __asm__ volatile("call 0f\n"
                     "0: popl %%ecx\n\t"
                     "addl $(1f - 0b), %%ecx\n\t"
                     "pushl $0x33\n\t"
                     "pushl %%ecx\n\t"
                     "lret\n"
                     ".code64\n"
                     "1: movl %%eax, %%eax\n\t" /* the upper halves are undefined here */
                     "movl %%edi, %%edi\n\t"
                     "movl %%esp, %%esp\n\t"
                     "syscall\n\t"
                     "leaq 2f(%%rip), %%rcx\n\t"
                     "subq $8, %%rsp\n\t"
                     "movl %%ecx, (%%rsp)\n\t"
                     "movl $0x23, 4(%%rsp)\n\t"
                     "lretl\n"
                     ".code32\n"
                     "2:\n"
                     : "+a"(answer)
                     : "D"(first)
                     : "memory", "ecx", "edx", "esi", "cc");
    return answer;
}
#endif

#endif
