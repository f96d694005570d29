/*
 * Declares the minidump records the crash writer emits: header and stream directory, thread,
 * module, memory, exception, system and misc info records, and the x86-64 register context. The
 * structs are packed to byte alignment and their sizes are checked by static_asserts, so each is
 * written to the file byte for byte. A Location inside them holds a data size and an RVA, as
 * DumpFile hands them back.
 */
#pragma once

#include <cstdint>

// The records of the minidump file format (little-endian, packed), as far as this writer uses
// them. Offsets inside the file are 32-bit "RVAs"; a location is a size and an RVA.
namespace Minidump {

constexpr uint32_t kSignature = 0x504d444d; // "MDMP"
constexpr uint32_t kVersion = 0xa793;

// Values of Directory::streamType; the writer adds one directory entry per stream it writes.
enum StreamType : uint32_t {
    ThreadListStream = 3,
    ModuleListStream = 4,
    MemoryListStream = 5,
    ExceptionStream = 6,
    SystemInfoStream = 7,
    MiscInfoStream = 15,
    // Linux streams: the text of the process's /proc files.
    LinuxCpuInfoStream = 0x47670003,
    LinuxProcStatusStream = 0x47670004,
    LinuxCmdLineStream = 0x47670006,
    LinuxAuxvStream = 0x47670008,
    LinuxMapsStream = 0x47670009,
};

constexpr uint16_t kArchitectureAmd64 = 9;
constexpr uint32_t kPlatformLinux = 0x8201;
// First word of a module's code-view record that carries an ELF build ID.
constexpr uint32_t kCodeViewElfBuildId = 0x4270454c; // "BpEL"
constexpr uint32_t kMiscInfoProcessId = 1;

constexpr uint32_t kContextAmd64 = 0x00100000;
constexpr uint32_t kContextControl = kContextAmd64 | 0x1;
constexpr uint32_t kContextInteger = kContextAmd64 | 0x2;
constexpr uint32_t kContextSegments = kContextAmd64 | 0x4;
constexpr uint32_t kContextFloatingPoint = kContextAmd64 | 0x8;
// kContextFull is the union of the four part flags, each of which carries the architecture bit.
constexpr uint32_t kContextFull = kContextControl | kContextInteger | kContextSegments | kContextFloatingPoint;

#pragma pack(push, 1)

// Size first, then RVA, the order DumpFile builds its results in.
struct Location {
    uint32_t dataSize;
    uint32_t rva;
};

// streamDirectoryRva points at an array of streamCount Directory entries.
struct Header {
    uint32_t signature;
    uint32_t version;
    uint32_t streamCount;
    uint32_t streamDirectoryRva;
    uint32_t checksum;
    uint32_t timeDateStamp;
    uint64_t flags;
};

struct Directory {
    uint32_t streamType;
    Location location;
};

// A range of process memory: its address in the process and where its bytes lie in the file.
struct MemoryDescriptor {
    uint64_t startOfMemoryRange;
    Location memory;
};

// stack describes the thread's copied stack; context is the location of its ContextAmd64.
struct Thread {
    uint32_t threadId;
    uint32_t suspendCount;
    uint32_t priorityClass;
    uint32_t priority;
    uint64_t environmentBlock;
    MemoryDescriptor stack;
    Location context;
};

struct FixedFileInfo {
    uint32_t words[13];
};

// moduleNameRva points at a length-prefixed UTF-16 string; codeViewRecord covers the build ID
// record.
struct Module {
    uint64_t baseOfImage;
    uint32_t sizeOfImage;
    uint32_t checksum;
    uint32_t timeDateStamp;
    uint32_t moduleNameRva;
    FixedFileInfo versionInfo;
    Location codeViewRecord;
    Location miscRecord;
    uint64_t reserved0;
    uint64_t reserved1;
};

struct ExceptionRecord {
    uint32_t exceptionCode;
    uint32_t exceptionFlags;
    uint64_t exceptionRecord;
    uint64_t exceptionAddress;
    uint32_t numberParameters;
    uint32_t unusedAlignment;
    uint64_t exceptionInformation[15];
};

struct Exception {
    uint32_t threadId;
    uint32_t unusedAlignment;
    ExceptionRecord record;
    // The crashed thread's context location, the same bytes its thread record points to.
    Location threadContext;
};

struct SystemInfo {
    uint16_t processorArchitecture;
    uint16_t processorLevel;
    uint16_t processorRevision;
    uint8_t numberOfProcessors;
    uint8_t productType;
    uint32_t majorVersion;
    uint32_t minorVersion;
    uint32_t buildNumber;
    uint32_t platformId;
    uint32_t csdVersionRva;
    uint16_t suiteMask;
    uint16_t reserved;
    uint32_t vendorId[3];
    uint32_t versionInformation;
    uint32_t featureInformation;
    uint32_t amdExtendedCpuFeatures;
};

struct MiscInfo {
    // Holds the record's own length; flags1 carries kMiscInfoProcessId when processId is set.
    uint32_t sizeOfInfo;
    uint32_t flags1;
    uint32_t processId;
    uint32_t processCreateTime;
    uint32_t processUserTime;
    uint32_t processKernelTime;
};

// The x86-64 register context.
struct ContextAmd64 {
    uint64_t homes[6];
    uint32_t contextFlags;
    uint32_t mxCsr;
    uint16_t cs, ds, es, fs, gs, ss;
    uint32_t eflags;
    uint64_t dr0, dr1, dr2, dr3, dr6, dr7;
    uint64_t rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi;
    uint64_t r8, r9, r10, r11, r12, r13, r14, r15;
    uint64_t rip;
    // Both Amd64Context builders copy 512 bytes straight into floatSave and assert their source
    // has that size.
    uint8_t floatSave[512]; // the FXSAVE image
    uint8_t vectorRegisters[26][16];
    uint64_t vectorControl;
    uint64_t debugControl;
    uint64_t lastBranchToRip;
    uint64_t lastBranchFromRip;
    uint64_t lastExceptionToRip;
    uint64_t lastExceptionFromRip;
};

#pragma pack(pop)

// With pack(1), a field added, removed or resized changes these sizes and stops the build, since
// each record is written whole.
static_assert(sizeof(Header) == 32, "header");
static_assert(sizeof(Directory) == 12, "directory");
static_assert(sizeof(Thread) == 48, "thread");
static_assert(sizeof(Module) == 108, "module");
static_assert(sizeof(Exception) == 168, "exception");
static_assert(sizeof(SystemInfo) == 56, "system info");
static_assert(sizeof(MiscInfo) == 24, "misc info");
static_assert(sizeof(ContextAmd64) == 1232, "amd64 context");

} // namespace Minidump
