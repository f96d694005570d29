/*
 * Writes the minidump for a crashed process. write stops its threads, reads its memory maps and
 * module list, then appends each stream in turn and records its location in a directory; a zeroed
 * placeholder holds the front of the file until the header and directory are rewritten at the end.
 * Contexts, stacks, module names and build IDs are written as they are met, and the list records
 * that point at them follow, so the stream functions must run in the order write calls them.
 */
#include "platform/crash/MinidumpWriter.h"

#include "platform/crash/FixedText.h"
#include "platform/crash/ProcessMemory.h"

#include <ctime>
#include <unistd.h>

namespace {

// Below the stack pointer, leaf functions keep data of their own (the x86-64 red zone).
constexpr uint64_t kRedZone = 128;
// At most 256 KiB of each stack is copied.
constexpr uint64_t kMaxStackBytes = 256 * 1024;
// How far below a mapping a stack pointer may lie and still be taken as that mapping's stack.
constexpr uint64_t kMaxStackGap = 64 * 1024;
constexpr uint16_t kReplacement = 0xfffd;

// Decodes UTF-8 into UTF-16; malformed bytes become U+FFFD. The number of units written.
size_t utf8ToUtf16(const char *text, size_t length, uint16_t *out, size_t capacity)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(text);
    size_t units = 0;
    size_t i = 0;
    while (i < length && units < capacity) {
        const uint8_t lead = bytes[i];
        // Sequence length from the lead byte: 0xxxxxxx none, 110xxxxx one, 1110xxxx two, 11110xxx
        // three continuation bytes; a stray continuation byte or 0xf8 and above is malformed.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xe ? 2 : (lead >> 3) == 0x1e ? 3 : -1;
        // For é (0xc3 0xa9): extra 1, code starts at 0x03, then 0x03 << 6 | 0x29 gives 0xe9.
        uint32_t code = extra == 0 ? lead : extra == 1 ? lead & 0x1f : extra == 2 ? lead & 0x0f : lead & 0x07;
        ++i;
        for (int k = 0; k < extra; ++k, ++i) {
            // The loop breaks before advancing, so the byte that broke the sequence is read again
            // as a new lead.
            if (i >= length || (bytes[i] & 0xc0) != 0x80) {
                extra = -1;
                break;
            }
            code = code << 6 | (bytes[i] & 0x3f);
        }
        // Values past U+10FFFF and lone surrogate values cannot be encoded and get the
        // replacement.
        if (extra < 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
            out[units++] = kReplacement;
        } else if (code >= 0x10000) {
            // A pair that does not fit ends decoding, so the output never ends in half a pair.
            if (units + 2 > capacity)
                break;
            // U+1F600 minus 0x10000 is 0xF600, which yields 0xD83D and 0xDE00.
            code -= 0x10000;
            out[units++] = uint16_t(0xd800 | (code >> 10));
            out[units++] = uint16_t(0xdc00 | (code & 0x3ff));
        } else {
            out[units++] = uint16_t(code);
        }
    }
    return units;
}

} // namespace

bool MinidumpWriter::write(const CrashedThread &crash, const SystemFacts &facts, const char *path)
{
    if (!m_file.create(path))
        return false;
    // Threads stop before anything else is read, so maps, stacks and /proc files describe one
    // frozen moment; releaseAll lets them go once every stream is written.
    m_threads.stopAll(crash.pid, crash.tid, crash.context);
    // Without permission to read the crashed process, this process's copy of its memory (taken
    // when the crash path started it) still holds the crashed thread's stack and the images.
    uint8_t probe = 0;
    // Tests permission with a one-byte read at this object's address in the crashed process; on
    // failure, maps, modules and stacks come from getpid() instead.
    const bool mayRead = ProcessMemory::read(crash.pid, uint64_t(this), &probe, 1) == 1;
    const pid_t memoryPid = mayRead ? crash.pid : ::getpid();
    m_maps.read(memoryPid);
    m_modules.build(m_maps, memoryPid);

    // One entry per add call below; the eleven calls fill the array exactly.
    constexpr uint32_t kStreams = 11;
    Minidump::Directory directory[kStreams];
    uint32_t streams = 0;
    const auto add = [&](uint32_t type, Minidump::Location location) {
        directory[streams++] = {type, location};
    };
    // Reserves the header and directory at the front; writeAt fills them in at the end.
    m_file.writeZeros(sizeof(Minidump::Header) + sizeof directory);

    Minidump::Location crashedContext = {0, 0};
    // writeThreads must run first: it fills m_threadRecords for the memory list and crashedContext
    // for the exception stream.
    add(Minidump::ThreadListStream, writeThreads(memoryPid, crash.tid, &crashedContext));
    add(Minidump::MemoryListStream, writeMemoryList());
    add(Minidump::ExceptionStream, writeException(crash, crashedContext));
    add(Minidump::ModuleListStream, writeModules());
    add(Minidump::SystemInfoStream, writeSystemInfo(facts));
    add(Minidump::MiscInfoStream, writeMiscInfo(crash.pid));
    add(Minidump::LinuxCpuInfoStream, m_file.writeFileContent("/proc/cpuinfo"));
    add(Minidump::LinuxProcStatusStream, writeProcFile(crash.pid, "status"));
    add(Minidump::LinuxCmdLineStream, writeProcFile(crash.pid, "cmdline"));
    add(Minidump::LinuxAuxvStream, writeProcFile(crash.pid, "auxv"));
    add(Minidump::LinuxMapsStream, m_file.write(m_maps.text(), m_maps.textSize()));
    m_threads.releaseAll();

    // The directory follows the header directly, at RVA 32.
    const Minidump::Header header = {Minidump::kSignature, Minidump::kVersion, streams, sizeof(Minidump::Header),
                                     0, uint32_t(::time(nullptr)), 0};
    m_file.writeAt(0, &header, sizeof header);
    m_file.writeAt(sizeof header, directory, sizeof directory);
    // close reports false if any write along the way failed, the writeAt calls included.
    return m_file.close();
}

Minidump::Location MinidumpWriter::writeThreads(pid_t memoryPid, pid_t crashedTid, Minidump::Location *crashedContext)
{
    const uint32_t count = uint32_t(m_threads.count());
    for (uint32_t i = 0; i < count; ++i) {
        const ThreadCapture::Thread &thread = m_threads.at(i);
        // Each context starts on a 16-byte boundary and its stack copy follows, so contexts and
        // stacks alternate in the file.
        m_file.align(16);
        const Minidump::Location context = m_file.write(&thread.context, sizeof thread.context);
        // If no captured thread has the crashed tid, crashedContext stays {0, 0}.
        if (thread.tid == crashedTid)
            *crashedContext = context;
        Minidump::Thread &record = m_threadRecords[i];
        __builtin_memset(&record, 0, sizeof record);
        record.threadId = uint32_t(thread.tid);
        record.stack = copyStack(memoryPid, thread.context.rsp);
        record.context = context;
    }
    m_file.align(8);
    const Minidump::Location list = m_file.write(&count, sizeof count);
    m_file.write(m_threadRecords, count * sizeof(Minidump::Thread));
    // A 32-bit count followed by the records: three threads take 4 + 3 * 48 = 148 bytes.
    return {uint32_t(sizeof count + count * sizeof(Minidump::Thread)), list.rva};
}

// The thread stacks once more, as the memory a debugger reads from.
Minidump::Location MinidumpWriter::writeMemoryList()
{
    // Only copied stacks get a descriptor; these point at bytes writeThreads already wrote, so no
    // memory is copied twice. Four threads with one empty stack give count 3 and 4 + 3 * 16 = 52
    // bytes.
    uint32_t count = 0;
    for (size_t i = 0; i < m_threads.count(); ++i)
        count += m_threadRecords[i].stack.memory.dataSize > 0 ? 1 : 0;
    m_file.align(8);
    const Minidump::Location list = m_file.write(&count, sizeof count);
    for (size_t i = 0; i < m_threads.count(); ++i) {
        if (m_threadRecords[i].stack.memory.dataSize > 0)
            m_file.write(&m_threadRecords[i].stack, sizeof(Minidump::MemoryDescriptor));
    }
    return {uint32_t(sizeof count + count * sizeof(Minidump::MemoryDescriptor)), list.rva};
}

Minidump::Location MinidumpWriter::writeException(const CrashedThread &crash, Minidump::Location context)
{
    Minidump::Exception exception;
    __builtin_memset(&exception, 0, sizeof exception);
    exception.threadId = uint32_t(crash.tid);
    // The signal number goes in the exception code and si_code in the flags.
    exception.record.exceptionCode = uint32_t(crash.signal);
    exception.record.exceptionFlags = uint32_t(crash.code);
    exception.record.exceptionAddress = crash.faultAddress;
    exception.threadContext = context;
    m_file.align(8);
    return m_file.write(&exception, sizeof exception);
}

Minidump::Location MinidumpWriter::writeModules()
{
    const uint32_t count = uint32_t(m_modules.count());
    for (uint32_t i = 0; i < count; ++i) {
        const ModuleList::Module &module = m_modules.at(i);
        Minidump::Module &record = m_moduleRecords[i];
        __builtin_memset(&record, 0, sizeof record);
        record.baseOfImage = module.base;
        // Sizes above 32 bits are clamped to 0xffffffff.
        record.sizeOfImage = uint32_t(module.size > 0xffffffffu ? 0xffffffffu : module.size);
        // The name is written before the record exists; the record keeps only its RVA.
        record.moduleNameRva = writeString(module.path, module.pathLength);
        if (module.buildIdSize > 0) {
            m_file.align(4);
            const uint32_t signature = Minidump::kCodeViewElfBuildId;
            const Minidump::Location start = m_file.write(&signature, sizeof signature);
            m_file.write(module.buildId, module.buildIdSize);
            // A 20-byte build ID gives a 24-byte record: the 4-byte signature, then the ID.
            record.codeViewRecord = {uint32_t(sizeof signature + module.buildIdSize), start.rva};
        }
    }
    // The module records go as one array after their names and code-view records.
    m_file.align(8);
    const Minidump::Location list = m_file.write(&count, sizeof count);
    m_file.write(m_moduleRecords, count * sizeof(Minidump::Module));
    return {uint32_t(sizeof count + count * sizeof(Minidump::Module)), list.rva};
}

Minidump::Location MinidumpWriter::writeSystemInfo(const SystemFacts &facts)
{
    Minidump::SystemInfo info;
    __builtin_memset(&info, 0, sizeof info);
    info.processorArchitecture = Minidump::kArchitectureAmd64;
    info.processorLevel = facts.processorLevel;
    info.processorRevision = facts.processorRevision;
    info.numberOfProcessors = facts.processorCount;
    info.majorVersion = facts.kernelMajor;
    info.minorVersion = facts.kernelMinor;
    // The kernel's patch number goes in buildNumber.
    info.buildNumber = facts.kernelPatch;
    info.platformId = Minidump::kPlatformLinux;
    // description must be nul-terminated; its length is found by scanning.
    size_t length = 0;
    while (facts.description[length] != '\0')
        ++length;
    info.csdVersionRva = writeString(facts.description, length);
    for (int i = 0; i < 3; ++i)
        info.vendorId[i] = facts.vendorId[i];
    info.versionInformation = facts.versionInformation;
    info.featureInformation = facts.featureInformation;
    info.amdExtendedCpuFeatures = facts.amdExtendedFeatures;
    m_file.align(8);
    return m_file.write(&info, sizeof info);
}

Minidump::Location MinidumpWriter::writeMiscInfo(pid_t pid)
{
    // Only the process id is filled and flagged in flags1; the three times stay zero.
    const Minidump::MiscInfo info = {sizeof(Minidump::MiscInfo), Minidump::kMiscInfoProcessId, uint32_t(pid), 0, 0, 0};
    m_file.align(8);
    return m_file.write(&info, sizeof info);
}

Minidump::Location MinidumpWriter::writeProcFile(pid_t pid, const char *name)
{
    char pathBuffer[64];
    FixedText path(pathBuffer, sizeof pathBuffer);
    // A path too long for the 64-byte buffer is cut short by FixedText, not written past it.
    path.append("/proc/").appendDecimal(uint64_t(pid)).append("/").append(name);
    return m_file.writeFileContent(path.text());
}

Minidump::MemoryDescriptor MinidumpWriter::copyStack(pid_t memoryPid, uint64_t stackPointer)
{
    const ProcessMaps::Mapping *mapping = m_maps.find(stackPointer);
    // After a stack overflow the stack pointer lies just below its stack, in the guard gap.
    if (!mapping) {
        // Takes the first mapping in m_maps order that starts above the stack pointer within 64
        // KiB.
        for (size_t i = 0; i < m_maps.count() && !mapping; ++i) {
            const ProcessMaps::Mapping &above = m_maps.at(i);
            if (above.start > stackPointer && above.start - stackPointer <= kMaxStackGap)
                mapping = &above;
        }
    }
    // No mapping or an unreadable one gives a descriptor of size 0, which writeMemoryList skips.
    if (!mapping || !mapping->readable)
        return {stackPointer, {0, 0}};
    // Starts 128 bytes below the stack pointer to keep the red zone, but not below the mapping; a
    // pointer below the mapping starts the copy at the mapping. With sp = start + 0x1000 the copy
    // begins at sp - 128.
    const uint64_t start = stackPointer < mapping->start ? mapping->start
                           : stackPointer - mapping->start >= kRedZone ? stackPointer - kRedZone
                                                                       : mapping->start;
    // The copy ends at the mapping end or 256 KiB past its start, whichever is nearer.
    const uint64_t end = mapping->end - start > kMaxStackBytes ? start + kMaxStackBytes : mapping->end;
    m_file.align(16);
    return {start, copyMemory(memoryPid, start, end - start)};
}

// Bytes that cannot be read are written as zeros, so the range keeps its size.
Minidump::Location MinidumpWriter::copyMemory(pid_t memoryPid, uint64_t address, uint64_t size)
{
    const uint32_t start = m_file.position();
    // Copies through m_copy one chunk at a time and stops early once the file has failed.
    for (uint64_t done = 0; done < size && !m_file.failed();) {
        const size_t chunk = size_t(size - done < sizeof m_copy ? size - done : sizeof m_copy);
        const size_t got = ProcessMemory::read(memoryPid, address + done, m_copy, chunk);
        // Zero-fills the part of the chunk the read did not return.
        __builtin_memset(m_copy + got, 0, chunk - got);
        m_file.write(m_copy, chunk);
        done += chunk;
    }
    // A failed file gives {0, 0}, so the stream records an empty location.
    return m_file.failed() ? Minidump::Location{0, 0} : Minidump::Location{uint32_t(size), start};
}

uint32_t MinidumpWriter::writeString(const char *utf8, size_t length)
{
    // Names longer than kMaxNameUnits units are cut short.
    const size_t units = utf8ToUtf16(utf8, length, m_name, kMaxNameUnits);
    m_name[units] = 0;
    m_file.align(4);
    // The prefix counts bytes without the terminator, which follows: "ab" gives length 4, then 6
    // bytes.
    const uint32_t bytes = uint32_t(units * sizeof(uint16_t));
    const Minidump::Location start = m_file.write(&bytes, sizeof bytes);
    m_file.write(m_name, (units + 1) * sizeof(uint16_t));
    // Callers store the RVA of the length prefix, not of the characters.
    return start.rva;
}
