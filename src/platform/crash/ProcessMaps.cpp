/*
 * Reads /proc/<pid>/maps into a fixed buffer and splits it into mapping records whose path fields
 * point back into that buffer. read() fills the buffer and hands it to parse(), which also accepts
 * text from a caller; find() then looks addresses up in the records.
 */
#include "platform/crash/ProcessMaps.h"

#include "platform/crash/FixedText.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a field of hexadecimal or decimal digits; `at` moves past it.
bool number(const char *&at, const char *end, int base, uint64_t *value)
{
    const char *begin = at;
    uint64_t result = 0;
    for (; at < end; ++at) {
        const int digit = hexDigit(*at);
        // Stops at the first character that is not a digit of the base, so in base 10 the letters
        // a-f end the field.
        if (digit < 0 || digit >= base)
            break;
        result = result * uint64_t(base) + uint64_t(digit);
    }
    *value = result;
    // False when no digit was read; the value is then 0.
    return at > begin;
}

bool expect(const char *&at, const char *end, char c)
{
    if (at >= end || *at != c)
        return false;
    ++at;
    return true;
}

void skipBlanks(const char *&at, const char *end)
{
    while (at < end && *at == ' ')
        ++at;
}

void skipField(const char *&at, const char *end)
{
    while (at < end && *at != ' ')
        ++at;
}

// One line: "start-end perms offset dev inode   path".
bool parseLine(const char *at, const char *end, ProcessMaps::Mapping *mapping)
{
    if (!number(at, end, 16, &mapping->start) || !expect(at, end, '-')
        || !number(at, end, 16, &mapping->end) || !expect(at, end, ' '))
        return false;
    // The permission field, such as "r-xp", needs its four characters before the read and execute
    // flags are taken from positions 0 and 2.
    if (end - at < 4)
        return false;
    mapping->readable = at[0] == 'r';
    mapping->executable = at[2] == 'x';
    skipField(at, end);
    skipBlanks(at, end);
    if (!number(at, end, 16, &mapping->offset))
        return false;
    skipBlanks(at, end);
    skipField(at, end); // device
    skipBlanks(at, end);
    if (!number(at, end, 10, &mapping->inode))
        return false;
    skipBlanks(at, end);
    // Everything after the inode's blanks is the path, spaces included; an anonymous mapping gets
    // length 0.
    mapping->path = at;
    mapping->pathLength = uint32_t(end - at);
    return mapping->end > mapping->start;
}

} // namespace

bool ProcessMaps::read(pid_t pid)
{
    char pathBuffer[64];
    FixedText path(pathBuffer, sizeof pathBuffer);
    path.append("/proc/").appendDecimal(uint64_t(pid)).append("/maps");
    const int fd = ::open(path.text(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    size_t size = 0;
    while (size < kMaxTextBytes) {
        const ssize_t got = ::read(fd, m_text + size, kMaxTextBytes - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += size_t(got);
    }
    ::close(fd);
    // A table cut short ends at its last whole line.
    if (size == kMaxTextBytes) {
        // If the full buffer holds no newline at all, size drops to 0 and no mapping is parsed.
        while (size > 0 && m_text[size - 1] != '\n')
            --size;
    }
    parse(m_text, size);
    return true;
}

void ProcessMaps::parse(const char *text, size_t size)
{
    // read() passes m_text itself, which needs no copy; text from elsewhere is copied, up to
    // kMaxTextBytes.
    if (text != m_text) {
        size = size < kMaxTextBytes ? size : kMaxTextBytes;
        for (size_t i = 0; i < size; ++i)
            m_text[i] = text[i];
    }
    m_textSize = size;
    m_count = 0;
    const char *at = m_text;
    const char *end = m_text + size;
    while (at < end && m_count < kMaxMappings) {
        const char *lineEnd = at;
        while (lineEnd < end && *lineEnd != '\n')
            ++lineEnd;
        if (parseLine(at, lineEnd, &m_mappings[m_count]))
            ++m_count;
        at = lineEnd + 1;
    }
}

const ProcessMaps::Mapping *ProcessMaps::find(uint64_t address) const
{
    // Ranges are half-open, so end itself belongs to the next mapping; the first match in table
    // order wins.
    for (size_t i = 0; i < m_count; ++i) {
        if (address >= m_mappings[i].start && address < m_mappings[i].end)
            return &m_mappings[i];
    }
    return nullptr;
}
