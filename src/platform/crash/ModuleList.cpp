/*
 * Finds the ELF images in a process from its parsed mappings: a mapping that may start an image
 * and reads as ELF magic opens one, and the following mappings of the same file extend it. Each
 * module's path points into the ProcessMaps text, so that object must stay alive and must not be
 * read again while the list is in use.
 */
#include "platform/crash/ModuleList.h"

#include "platform/crash/ProcessMemory.h"

namespace {

constexpr char kVdsoMapping[] = "[vdso]";
constexpr char kVdsoName[] = "linux-vdso.so.1";
constexpr char kDeletedSuffix[] = " (deleted)";

// True only when text holds all of prefix within length; an empty prefix always matches.
bool startsWith(const char *text, uint32_t length, const char *prefix)
{
    uint32_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= length || text[i] != prefix[i])
            return false;
    }
    return true;
}

bool samePath(const ProcessMaps::Mapping &a, const ProcessMaps::Mapping &b)
{
    return a.pathLength == b.pathLength && __builtin_memcmp(a.path, b.path, a.pathLength) == 0;
}

bool isVdso(const ProcessMaps::Mapping &mapping)
{
    return mapping.pathLength == sizeof kVdsoMapping - 1 && startsWith(mapping.path, mapping.pathLength, kVdsoMapping);
}

// The first mapping of a file, or the vDSO; device files are never read.
bool mayStartImage(const ProcessMaps::Mapping &mapping)
{
    // Only offset 0 holds the ELF header; a later mapping of the same file belongs to the image
    // that began before it.
    if (mapping.offset != 0 || !mapping.readable)
        return false;
    if (isVdso(mapping))
        return true;
    // Anonymous mappings have inode 0, and pseudo names such as [heap] do not start with a slash.
    return mapping.inode != 0 && startsWith(mapping.path, mapping.pathLength, "/")
           && !startsWith(mapping.path, mapping.pathLength, "/dev/");
}

bool hasElfMagic(pid_t pid, uint64_t address)
{
    char magic[4];
    return ProcessMemory::read(pid, address, magic, sizeof magic) == sizeof magic && magic[0] == 0x7f
           && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

// A file deleted after it was loaded still carries its old name.
uint32_t nameLength(const ProcessMaps::Mapping &mapping)
{
    // Example: "/usr/lib/libfoo.so (deleted)" gives the length of "/usr/lib/libfoo.so".
    const uint32_t suffix = sizeof kDeletedSuffix - 1;
    if (mapping.pathLength > suffix
        && __builtin_memcmp(mapping.path + mapping.pathLength - suffix, kDeletedSuffix, suffix) == 0)
        return mapping.pathLength - suffix;
    return mapping.pathLength;
}

} // namespace

void ModuleList::build(const ProcessMaps &maps, pid_t memoryPid)
{
    m_count = 0;
    // Once kMaxModules images are found, the remaining mappings are not examined.
    for (size_t i = 0; i < maps.count() && m_count < kMaxModules; ++i) {
        const ProcessMaps::Mapping &first = maps.at(i);
        if (!mayStartImage(first) || !hasElfMagic(memoryPid, first.start))
            continue;
        // An image spans the following mappings of the same file (code, data, relocations).
        uint64_t end = first.end;
        for (size_t j = i + 1; j < maps.count(); ++j) {
            const ProcessMaps::Mapping &next = maps.at(j);
            // A mapping of another file, or a new offset-0 mapping, ends the run. So does any
            // mapping between the pieces, such as an anonymous one with inode 0, and its range is
            // left out of the image.
            if (next.inode != first.inode || !samePath(next, first) || next.offset == 0)
                break;
            end = next.end;
        }
        Module &module = m_modules[m_count++];
        module.base = first.start;
        module.size = end - first.start;
        if (isVdso(first)) {
            module.path = kVdsoName;
            module.pathLength = sizeof kVdsoName - 1;
        } else {
            module.path = first.path;
            module.pathLength = nameLength(first);
        }
        module.buildIdSize = uint32_t(ElfBuildId::read(memoryPid, module.base, module.buildId));
    }
}
