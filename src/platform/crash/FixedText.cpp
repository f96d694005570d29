/*
 * Builds text in a caller's buffer, nul-terminated whenever the capacity is not zero. Every append
 * ends in append(text, length), which stops at capacity - 1 characters and sets the overflow flag.
 */
#include "platform/crash/FixedText.h"

FixedText::FixedText(char *buffer, size_t capacity) : m_buffer(buffer), m_capacity(capacity)
{
    // A zero capacity has no room even for the terminator, so the text is overflowed from the
    // start and never written.
    if (m_capacity > 0)
        m_buffer[0] = '\0';
    else
        m_overflowed = true;
}

FixedText &FixedText::append(const char *text)
{
    size_t length = 0;
    while (text[length] != '\0')
        ++length;
    return append(text, length);
}

FixedText &FixedText::append(const char *text, size_t length)
{
    if (m_capacity == 0)
        return *this;
    for (size_t i = 0; i < length; ++i) {
        // One byte stays for the terminator: capacity 4 holds three characters.
        if (m_size + 1 >= m_capacity) {
            m_overflowed = true;
            break;
        }
        m_buffer[m_size++] = text[i];
    }
    m_buffer[m_size] = '\0';
    return *this;
}

FixedText &FixedText::appendDecimal(uint64_t value)
{
    // 20 digits cover the largest uint64_t, 18446744073709551615.
    char digits[20];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    char reversed[20];
    for (int i = 0; i < count; ++i)
        reversed[i] = digits[count - 1 - i];
    return append(reversed, size_t(count));
}

FixedText &FixedText::appendHex(uint64_t value, int digits)
{
    static const char kDigits[] = "0123456789abcdef";
    char text[16];
    int count = 0;
    do {
        // Digits fill from the right end; 0x2f with digits 4 yields "002f".
        text[15 - count] = kDigits[value & 0xf];
        value >>= 4;
        ++count;
    } while (value != 0 && count < 16);
    for (; count < digits && count < 16; ++count)
        text[15 - count] = '0';
    return append(text + 16 - count, size_t(count));
}
