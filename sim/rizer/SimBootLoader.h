#pragma once

#include <QByteArray>

#include <cstdint>

// The boot loader a device enters for a firmware update: erase, chunked writes, check.
class SimBootLoader
{
public:
    // The largest image the update file can carry.
    static constexpr int kMaxImage = 65849;

    void erase();
    // 0 when the chunk was stored; a size of 0 is the end marker and always succeeds.
    int32_t write(const uint8_t *block, int32_t size, int32_t offset);
    // 0 when exactly `length` bytes were written and their CRC-32 is `check`.
    int32_t check(uint32_t length, uint32_t check);

    bool checked() const { return m_checked; }
    int written() const { return m_written; }
    bool erased() const { return m_erased; }

private:
    QByteArray m_image;
    int m_written = 0;
    bool m_erased = false;
    bool m_checked = false;
};
