#pragma once

#include <cstddef>
#include <cstdint>

// Text built in a buffer the caller owns, for the crash path: no allocation, no locale, no
// locks. Appending past the capacity keeps the text cut short and marks it as overflowed.
class FixedText
{
public:
    FixedText(char *buffer, size_t capacity);

    FixedText &append(const char *text);
    FixedText &append(const char *text, size_t length);
    FixedText &appendDecimal(uint64_t value);
    // Lower-case hexadecimal, padded with zeros to at least `digits` digits.
    FixedText &appendHex(uint64_t value, int digits = 1);

    const char *text() const { return m_buffer; }
    size_t size() const { return m_size; }
    bool overflowed() const { return m_overflowed; }

private:
    char *m_buffer;
    size_t m_capacity;
    size_t m_size = 0;
    bool m_overflowed = false;
};
