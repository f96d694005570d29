#pragma once

#include "platform/crash/CrashedThread.h"
#include "platform/crash/DumpFile.h"
#include "platform/crash/ModuleList.h"
#include "platform/crash/ProcessMaps.h"
#include "platform/crash/SystemFacts.h"
#include "platform/crash/ThreadCapture.h"

// Writes the minidump of a crashed process: its threads with registers and stacks, the
// exception, the loaded images with their build IDs, the machine, and the process's /proc
// files. Runs in a child process of the crashed one, in memory prepared before the crash.
class MinidumpWriter
{
public:
    // True when the file is complete.
    bool write(const CrashedThread &crash, const SystemFacts &facts, const char *path);

private:
    Minidump::Location writeThreads(pid_t memoryPid, pid_t crashedTid, Minidump::Location *crashedContext);
    Minidump::Location writeMemoryList();
    Minidump::Location writeException(const CrashedThread &crash, Minidump::Location context);
    Minidump::Location writeModules();
    Minidump::Location writeSystemInfo(const SystemFacts &facts);
    Minidump::Location writeMiscInfo(pid_t pid);
    Minidump::Location writeProcFile(pid_t pid, const char *name);
    Minidump::MemoryDescriptor copyStack(pid_t memoryPid, uint64_t stackPointer);
    Minidump::Location copyMemory(pid_t memoryPid, uint64_t address, uint64_t size);
    // A length-prefixed UTF-16 string; its RVA.
    uint32_t writeString(const char *utf8, size_t length);

    static constexpr size_t kMaxNameUnits = 4096;

    DumpFile m_file;
    ThreadCapture m_threads;
    ProcessMaps m_maps;
    ModuleList m_modules;
    Minidump::Thread m_threadRecords[ThreadCapture::kMaxThreads];
    Minidump::Module m_moduleRecords[ModuleList::kMaxModules];
    uint8_t m_copy[64 * 1024];
    uint16_t m_name[kMaxNameUnits + 1];
};
