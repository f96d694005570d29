#pragma once

#include <QByteArray>
#include <QString>

// The firmware image file "update.bin" of a firmware package, little-endian:
//   0      4  4118 (0x1016)
//   4      4  0
//   8    256  not read
//   264  len  firmware bytes
//   66113  8  len, signed 64-bit
//   66121  4  check value the device verifies the written image against
// Everything is checked before the image is used: the file must hold the whole layout and fit
// the 67,170-byte buffer, and the declared length must be positive and end before the length
// field, so no read ever leaves the file or the buffer.
class FirmwareImage
{
public:
    static constexpr int BufferSize = 67170;
    static constexpr int Magic = 4118;
    static constexpr int FirmwareOffset = 264;
    static constexpr int LengthOffset = 66113;
    static constexpr int CheckOffset = 66121;
    static constexpr int MinimumFileSize = CheckOffset + 4;
    static constexpr qint64 MaxFirmwareLength = LengthOffset - FirmwareOffset;

    // tupdates/firmware/ready/update.bin below the application directory.
    static QString readyPath();

    // False with the reason in errorLine() when the file cannot be flashed.
    bool load(const QString &path);

    QString errorLine() const { return m_error; }
    qint64 length() const { return m_length; }
    quint32 check() const { return m_check; }
    // `size` firmware bytes from `offset` (both within the declared length).
    QByteArray firmware(qint64 offset, int size) const;

private:
    bool fail(const QString &line);

    QByteArray m_bytes;
    qint64 m_length = 0;
    quint32 m_check = 0;
    QString m_error;
};
