#pragma once

#include "platform/crash/ElfBuildId.h"
#include "platform/crash/ProcessMaps.h"

// The ELF images (executable, libraries, vDSO) loaded in a process: where each lies, its file
// and its build ID. Built from the process's mappings without allocating.
class ModuleList
{
public:
    struct Module {
        uint64_t base;
        uint64_t size;
        const char *path; // not terminated
        uint32_t pathLength;
        uint8_t buildId[ElfBuildId::kMaxBytes];
        uint32_t buildIdSize;
    };

    static constexpr size_t kMaxModules = 2048;

    // memoryPid: the process whose memory holds the images (normally the same process).
    void build(const ProcessMaps &maps, pid_t memoryPid);

    size_t count() const { return m_count; }
    const Module &at(size_t index) const { return m_modules[index]; }

private:
    Module m_modules[kMaxModules];
    size_t m_count = 0;
};
