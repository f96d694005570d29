#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// Reads memory of a process (this one included) without risking a fault: reading stops where
// the memory stops being readable. Async-signal-safe.
namespace ProcessMemory {

// The number of bytes read from the start of the range.
size_t read(pid_t pid, uint64_t address, void *buffer, size_t size);

} // namespace ProcessMemory
