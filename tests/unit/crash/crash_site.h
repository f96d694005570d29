#pragma once

// Ways to crash, each in a function of its own in a shared library of its own, so a debugger
// has a known function and module to find at the top of the crashed thread.
extern "C" {

// The address the SIGSEGV crash writes to.
constexpr unsigned long kSegvAddress = 0x2a0;

void crashBySegv();
// Touches a mapped page past the end of its file; the address is passed back before the fault.
void crashByBus(const char *scratchFile, void (*reportAddress)(const void *address));
// Recurses until the stack runs out.
void crashByRecursion(int depth);
void crashByIll();
void crashByTrap();
void crashByFpe();
void crashByAbort();
void crashByKill(int signal);
}
