#include "crash_site.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

extern "C" {

__attribute__((noinline)) void crashBySegv()
{
    volatile unsigned long address = kSegvAddress;
    *reinterpret_cast<volatile int *>(address) = 1;
}

__attribute__((noinline)) void crashByBus(const char *scratchFile, void (*reportAddress)(const void *address))
{
    const int fd = ::open(scratchFile, O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::ftruncate(fd, 4096) != 0)
        std::abort();
    auto *page = static_cast<volatile char *>(::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    if (page == MAP_FAILED || ::ftruncate(fd, 0) != 0)
        std::abort();
    reportAddress(const_cast<const char *>(page));
    page[0] = 1;
}

__attribute__((noinline)) void crashByRecursion(int depth)
{
    // Deeper than any stack: the bound only keeps the compiler from calling this endless.
    static volatile int bound = 1 << 30;
    volatile char frame[512];
    frame[0] = char(depth);
    if (depth < bound)
        crashByRecursion(depth + 1);
    frame[1] = frame[0]; // keeps the call from becoming a jump
}

__attribute__((noinline)) void crashByIll()
{
    __builtin_trap();
}

__attribute__((noinline)) void crashByTrap()
{
    asm volatile("int3");
}

// The processor's division fault, not the sanitizer build's report of the division.
__attribute__((noinline, no_sanitize("undefined"))) void crashByFpe()
{
    volatile int dividend = 7;
    volatile int zero = 0;
    volatile int result = dividend / zero;
    (void)result;
}

__attribute__((noinline)) void crashByAbort()
{
    std::abort();
}

__attribute__((noinline)) void crashByKill(int signal)
{
    ::kill(::getpid(), signal);
    // A signal sent by a process arrives when it arrives; wait for it here.
    for (;;)
        ::pause();
}
}
