// The program's confinement once it runs: it keeps the descriptors it has, and can do nothing
// else with the system.
#ifndef TIMETABLE_CONFINE_H
#define TIMETABLE_CONFINE_H

// Sets no-new-privileges and puts the process in a Landlock domain that grants none of the rights
// the running kernel knows: no file can be opened, created, removed, renamed, linked or executed,
// and, where the kernel knows these rights, no TCP port bound or connected to, no abstract UNIX
// socket connected to and no process outside signalled. Descriptors already open are read and
// written as before. Returns the Landlock ABI version that now binds the process, or 0 where the
// kernel has no Landlock; either way the process goes on.
int confine();

#endif
