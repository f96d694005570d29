/*
 * Models a device's flash during an update: erase fills the image with 0xff and arms writing,
 * write copies chunks and tracks the highest byte reached, and check compares that end and the
 * CRC-32 against the expected values. Any stored chunk clears a previous check.
 */
#include "SimBootLoader.h"

#include "device/rizer_api.h"

#include <zlib.h>

namespace {
constexpr int32_t kNotErased = 20;
constexpr int32_t kBadChunk = 21;
constexpr int32_t kBadImage = 22;
} // namespace

void SimBootLoader::erase()
{
    m_image = QByteArray(kMaxImage, '\xff');
    m_written = 0;
    m_erased = true;
    m_checked = false;
}

int32_t SimBootLoader::write(const uint8_t *block, int32_t size, int32_t offset)
{
    if (!m_erased)
        return kNotErased;
    if (size == 0)
        return RIZER_OK;
    // Comparing offset with kMaxImage - size cannot overflow; a 100-byte chunk may start at 65749
    // at most.
    if (!block || size < 0 || size > RIZER_FIRMWARE_CHUNK || offset < 0 || offset > kMaxImage - size)
        return kBadChunk;
    m_image.replace(offset, size, reinterpret_cast<const char *>(block), size);
    m_written = qMax(m_written, offset + size);
    m_checked = false;
    return RIZER_OK;
}

int32_t SimBootLoader::check(uint32_t length, uint32_t check)
{
    // length must equal the highest end written, not the count of bytes written, so gaps left by
    // skipped offsets stay 0xff and enter the CRC.
    m_checked = m_erased && length == static_cast<uint32_t>(m_written)
                && crc32(0L, reinterpret_cast<const Bytef *>(m_image.constData()), length) == check;
    return m_checked ? RIZER_OK : kBadImage;
}
