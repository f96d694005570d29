/*
 * Finds the GNU build ID of an ELF image by reading it from a process's memory. read checks the
 * ELF header at the image base, loads the program headers, works out the load bias from the lowest
 * PT_LOAD segment, and hands each PT_NOTE segment's bytes to findInNotes, which walks the note
 * records. Caps on header count and note size keep every buffer on the stack.
 */
#include "platform/crash/ElfBuildId.h"

#include "platform/crash/ProcessMemory.h"

#include <elf.h>

namespace {

constexpr uint32_t kMaxProgramHeaders = 64;
constexpr uint32_t kMaxNoteBytes = 4096;
constexpr uint64_t kPageSize = 4096;

// True only when the whole record was read.
template <typename T>
bool readRecord(pid_t pid, uint64_t address, T *record)
{
    return ProcessMemory::read(pid, address, record, sizeof(T)) == sizeof(T);
}

// alignment must be a power of two: alignUp(13, 4) is 16 and alignUp(16, 4) stays 16.
uint64_t alignUp(uint64_t value, uint64_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

// Each note is a header, a name and a descriptor, the latter two padded to the alignment. A note
// at 0 with a 4-byte name and a 20-byte ID, alignment 4, gives nameAt 12, descAt 16 and next 36.
size_t findInNotes(const uint8_t *notes, size_t size, uint64_t alignment, uint8_t (&id)[ElfBuildId::kMaxBytes])
{
    size_t at = 0;
    while (at + sizeof(Elf64_Nhdr) <= size) {
        Elf64_Nhdr header;
        __builtin_memcpy(&header, notes + at, sizeof header);
        const uint64_t nameAt = at + sizeof header;
        const uint64_t descAt = alignUp(nameAt + header.n_namesz, alignment);
        const uint64_t next = alignUp(descAt + header.n_descsz, alignment);
        // A note running past the bytes read ends the walk; next <= at also ends it when the sum
        // wraps.
        if (next > size || next <= at)
            return 0;
        const bool gnu = header.n_namesz == 4 && __builtin_memcmp(notes + nameAt, "GNU", 4) == 0;
        if (gnu && header.n_type == NT_GNU_BUILD_ID && header.n_descsz > 0
            && header.n_descsz <= ElfBuildId::kMaxBytes) {
            __builtin_memcpy(id, notes + descAt, header.n_descsz);
            return header.n_descsz;
        }
        at = size_t(next);
    }
    return 0;
}

} // namespace

namespace ElfBuildId {

size_t read(pid_t pid, uint64_t imageBase, uint8_t (&id)[kMaxBytes])
{
    Elf64_Ehdr elf;
    // Only 64-bit images whose program header entries match Elf64_Phdr and number at most 64 are
    // read.
    if (!readRecord(pid, imageBase, &elf) || __builtin_memcmp(elf.e_ident, ELFMAG, SELFMAG) != 0
        || elf.e_ident[EI_CLASS] != ELFCLASS64 || elf.e_phentsize != sizeof(Elf64_Phdr)
        || elf.e_phnum > kMaxProgramHeaders)
        return 0;

    Elf64_Phdr headers[kMaxProgramHeaders];
    const size_t headerBytes = sizeof(Elf64_Phdr) * elf.e_phnum;
    if (ProcessMemory::read(pid, imageBase + elf.e_phoff, headers, headerBytes) != headerBytes)
        return 0;

    // The image starts at the page of its lowest loaded segment; note addresses are relative to it.
    uint64_t firstLoad = ~uint64_t(0);
    for (uint32_t i = 0; i < elf.e_phnum; ++i) {
        if (headers[i].p_type == PT_LOAD && headers[i].p_vaddr < firstLoad)
            firstLoad = headers[i].p_vaddr & ~uint64_t(kPageSize - 1);
    }
    if (firstLoad == ~uint64_t(0))
        return 0;
    // An image whose first segment is at 0 gets bias imageBase; one linked at 0x400000 and loaded
    // there gets bias 0.
    const uint64_t bias = imageBase - firstLoad;

    for (uint32_t i = 0; i < elf.e_phnum; ++i) {
        if (headers[i].p_type != PT_NOTE)
            continue;
        uint8_t notes[kMaxNoteBytes];
        // Notes past the first 4096 bytes of a segment are not searched.
        const size_t want = headers[i].p_memsz < kMaxNoteBytes ? size_t(headers[i].p_memsz) : kMaxNoteBytes;
        // After a short read, findInNotes looks only at the got bytes.
        const size_t got = ProcessMemory::read(pid, bias + headers[i].p_vaddr, notes, want);
        // Any p_align other than 8 is taken as 4.
        const uint64_t alignment = headers[i].p_align == 8 ? 8 : 4;
        if (const size_t size = findInNotes(notes, got, alignment, id))
            return size;
    }
    return 0;
}

} // namespace ElfBuildId
