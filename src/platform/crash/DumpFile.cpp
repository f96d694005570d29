/*
 * Writes the dump as an append-only stream through a 64 KiB buffer; writeAt is the one way back,
 * and it flushes first. Each append passes reserve, which keeps the file below 4 GiB. A failed
 * write, flush, close or size check sets m_failed, which stays set, so later calls write nothing
 * and close reports false. Callers keep the returned locations and place them in records written
 * later.
 */
#include "platform/crash/DumpFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Locations are 32-bit; a dump must stay below 4 GiB.
constexpr uint64_t kMaxPosition = 0xffffffffull;

// Loops over partial writes and retries on EINTR; a write of 0 bytes counts as failure, so the
// loop cannot spin.
bool writeAll(int fd, const uint8_t *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

} // namespace

bool DumpFile::create(const char *path)
{
    m_position = 0;
    m_buffered = 0;
    // Private: a dump holds the process's memory.
    m_fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    m_failed = m_fd < 0;
    return !m_failed;
}

bool DumpFile::close()
{
    flush();
    if (m_fd >= 0 && ::close(m_fd) != 0)
        m_failed = true;
    m_fd = -1;
    return !m_failed;
}

bool DumpFile::reserve(size_t size)
{
    // The check uses the 64-bit position, so a request past 0xffffffff fails before the 32-bit
    // position() could wrap.
    if (m_failed || m_position + size > kMaxPosition) {
        m_failed = true;
        return false;
    }
    return true;
}

Minidump::Location DumpFile::write(const void *data, size_t size)
{
    // Taken before any byte is buffered, so the RVA is where the data starts.
    const Minidump::Location location = {uint32_t(size), position()};
    if (!reserve(size))
        return {0, 0};
    const auto *bytes = static_cast<const uint8_t *>(data);
    while (size > 0) {
        if (m_buffered == kBufferSize && !flush())
            return {0, 0};
        // Copies as much as fits: with 60 KiB buffered, a 10 KiB write takes 4 KiB, flushes, then
        // takes 6 KiB.
        const size_t chunk = size < kBufferSize - m_buffered ? size : kBufferSize - m_buffered;
        __builtin_memcpy(m_buffer + m_buffered, bytes, chunk);
        m_buffered += chunk;
        m_position += chunk;
        bytes += chunk;
        size -= chunk;
    }
    return location;
}

Minidump::Location DumpFile::writeZeros(size_t size)
{
    static const uint8_t kZeros[256] = {};
    const Minidump::Location location = {uint32_t(size), position()};
    while (size > 0 && !m_failed) {
        // Zeros go 256 bytes per write call, so any size needs no buffer of its own.
        const size_t chunk = size < sizeof kZeros ? size : sizeof kZeros;
        write(kZeros, chunk);
        size -= chunk;
    }
    return m_failed ? Minidump::Location{0, 0} : location;
}

Minidump::Location DumpFile::writeFileContent(const char *path)
{
    const uint32_t start = position();
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened gives an empty location at the current position and does not
    // fail the dump.
    if (fd < 0)
        return {0, start};
    for (;;) {
        if (m_buffered == kBufferSize && !flush())
            break;
        const size_t room = kBufferSize - m_buffered;
        // The size is unknown until read, so each read first reserves the whole free buffer space.
        if (!reserve(room))
            break;
        // Reads straight into the buffer, with no copy; end of file or an error ends the loop.
        const ssize_t got = ::read(fd, m_buffer + m_buffered, room);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        m_buffered += size_t(got);
        m_position += uint64_t(got);
    }
    ::close(fd);
    return m_failed ? Minidump::Location{0, 0} : Minidump::Location{position() - start, start};
}

void DumpFile::align(size_t alignment)
{
    // Bytes to the next multiple: at position 13 with alignment 8, (8 - 5) % 8 = 3; at 16 it is 0.
    // alignment must not be zero.
    const size_t padding = (alignment - m_position % alignment) % alignment;
    writeZeros(padding);
}

void DumpFile::writeAt(uint32_t rva, const void *data, size_t size)
{
    // Flushing first puts every byte below m_position into the file, so a later flush cannot
    // overwrite this range.
    if (!flush())
        return;
    const auto *bytes = static_cast<const uint8_t *>(data);
    while (size > 0) {
        // pwrite leaves the file offset alone, so later appends still land at the end.
        const ssize_t written = ::pwrite(m_fd, bytes, size, off_t(rva));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            m_failed = true;
            return;
        }
        bytes += written;
        rva += uint32_t(written);
        size -= size_t(written);
    }
}

bool DumpFile::flush()
{
    if (m_failed || m_fd < 0)
        return false;
    if (m_buffered > 0 && !writeAll(m_fd, m_buffer, m_buffered))
        m_failed = true;
    // The buffer is emptied even on failure; m_failed records that its bytes were lost.
    m_buffered = 0;
    return !m_failed;
}
