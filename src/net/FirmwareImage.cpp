/*
 * load validates in this order: the file exists, is readable, fits BufferSize, holds the full
 * layout, has the header magic and a valid declared length. Each failure goes through fail, which
 * empties the bytes and sets the length to 0.
 */
#include "net/FirmwareImage.h"

#include "common/AppDirectory.h"

#include <QFile>
#include <QtEndian>

QString FirmwareImage::readyPath()
{
    return AppDirectory::filePath(QStringLiteral("tupdates/firmware/ready/update.bin"));
}

bool FirmwareImage::fail(const QString &line)
{
    m_error = line;
    m_bytes.clear();
    m_length = 0;
    return false;
}

bool FirmwareImage::load(const QString &path)
{
    m_error.clear();
    QFile file(path);
    if (!file.exists())
        return fail(QStringLiteral("Update Error: firmware image '%1' is missing").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Update Error: cant read firmware image '%1'").arg(path));
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (file.size() > BufferSize)
        return fail(QStringLiteral("Update Error: firmware image of %1 bytes is larger than %2 bytes")
                        .arg(file.size())
                        .arg(BufferSize));
    m_bytes = file.readAll();
    if (m_bytes.size() < MinimumFileSize)
        return fail(QStringLiteral("Update Error: firmware image of %1 bytes is shorter than its %2-byte layout")
                        .arg(m_bytes.size())
                        .arg(MinimumFileSize));
    const char *data = m_bytes.constData();
    if (qFromLittleEndian<qint32>(data) != Magic || qFromLittleEndian<qint32>(data + 4) != 0)
        return fail(QStringLiteral("Update Error: firmware image does not start with 4118 and 0"));
    const qint64 length = qFromLittleEndian<qint64>(data + LengthOffset);
    // MaxFirmwareLength is 66113 - 264 = 65849, so the firmware never runs into the length field.
    if (length <= 0 || length > MaxFirmwareLength)
        return fail(QStringLiteral("Update Error: firmware length %1 is outside 1..%2").arg(length).arg(MaxFirmwareLength));
    m_length = length;
    m_check = qFromLittleEndian<quint32>(data + CheckOffset);
    return true;
}

QByteArray FirmwareImage::firmware(qint64 offset, int size) const
{
    // After a failed load the length is 0, so only an empty request passes.
    if (offset < 0 || size < 0 || offset + size > m_length)
        return QByteArray();
    // A firmware offset maps to file offset 264 + offset: the chunk at 2000 starts at file byte
    // 2264.
    return m_bytes.mid(static_cast<int>(FirmwareOffset + offset), size);
}
