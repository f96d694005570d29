#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// The GNU build ID of an ELF image loaded in a process, read from its note segments in memory.
// Async-signal-safe.
namespace ElfBuildId {

constexpr size_t kMaxBytes = 64;

// The number of ID bytes written to `id` (0 when the image has none or is not readable).
size_t read(pid_t pid, uint64_t imageBase, uint8_t (&id)[kMaxBytes]);

} // namespace ElfBuildId
