#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// The memory mappings of a process, read from /proc/<pid>/maps into memory this object owns
// (no allocation, async-signal-safe).
class ProcessMaps
{
public:
    struct Mapping {
        uint64_t start;
        uint64_t end;
        uint64_t offset;
        uint64_t inode;
        bool readable;
        bool executable;
        // The mapped file's name (or "[stack]", "[vdso]", ...); points into text(), not terminated.
        const char *path;
        uint32_t pathLength;
    };

    static constexpr size_t kMaxTextBytes = 4 * 1024 * 1024;
    static constexpr size_t kMaxMappings = 16384;

    // False when the file cannot be read; a table too large for this object is cut short.
    bool read(pid_t pid);
    // Takes a copy of maps text given by the caller and parses it.
    void parse(const char *text, size_t size);

    size_t count() const { return m_count; }
    const Mapping &at(size_t index) const { return m_mappings[index]; }
    const Mapping *find(uint64_t address) const;

    const char *text() const { return m_text; }
    size_t textSize() const { return m_textSize; }

private:
    char m_text[kMaxTextBytes];
    size_t m_textSize = 0;
    Mapping m_mappings[kMaxMappings];
    size_t m_count = 0;
};
