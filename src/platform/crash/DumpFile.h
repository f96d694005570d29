#pragma once

#include "platform/crash/MinidumpFormat.h"

#include <cstddef>
#include <cstdint>

// The dump file being written: appends through a buffer this object owns and hands back the
// location of what it wrote. Any failed write marks the whole file failed. Async-signal-safe.
class DumpFile
{
public:
    // Creates the file; an existing file is never overwritten.
    bool create(const char *path);
    // Flushes and closes; true when every write succeeded.
    bool close();

    uint32_t position() const { return uint32_t(m_position); }
    bool failed() const { return m_failed; }

    Minidump::Location write(const void *data, size_t size);
    Minidump::Location writeZeros(size_t size);
    // The whole content of a file (a /proc file: its size is only known by reading it).
    Minidump::Location writeFileContent(const char *path);
    void align(size_t alignment);
    // Overwrites bytes written before, such as the header.
    void writeAt(uint32_t rva, const void *data, size_t size);

private:
    bool flush();
    bool reserve(size_t size);

    static constexpr size_t kBufferSize = 64 * 1024;
    int m_fd = -1;
    uint64_t m_position = 0;
    size_t m_buffered = 0;
    bool m_failed = false;
    uint8_t m_buffer[kBufferSize];
};
