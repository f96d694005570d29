/*
 * Builds package bytes by hand. `payload` writes a `QDataStream` at the package stream version: an
 * optional version string, an entry count, then each entry's name, declared size and data. Counts
 * and sizes can be overridden to make inconsistent payloads. `container` LZMA-encodes a payload
 * into a zero-filled header with the properties and the little-endian payload size, appends the
 * stream, and finishes with `refreshDigest`.
 */
#include "PackageBytes.h"

#include "package/LzmaCodec.h"
#include "package/PackageFormat.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>

namespace PackageBytes {

QByteArray payload(const QString &version, const QList<Entry> &entries, qint64 declaredCount)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setVersion(PackageFormat::StreamVersion);
    // A null version writes nothing here, so a sync payload starts directly with the count.
    if (!version.isNull())
        out << version;
    // Example: two entries with `declaredCount` 5 write 5 while only two entries follow.
    out << static_cast<quint32>(declaredCount < 0 ? entries.size() : declaredCount);
    for (const Entry &entry : entries)
        out << entry.name << static_cast<quint32>(entry.declaredSize < 0 ? entry.data.size() : entry.declaredSize)
            << entry.data;
    return bytes;
}

QByteArray container(const QByteArray &payload)
{
    QByteArray props, stream;
    LzmaCodec::encode(payload, payload.size() + (1 << 20), &props, &stream);
    QByteArray bytes(PackageFormat::HeaderSize, '\0');
    bytes.replace(PackageFormat::PropertiesOffset, props.size(), props);
    const quint32 size = static_cast<quint32>(payload.size());
    // Little-endian: size 0x01020304 is stored as the bytes 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        bytes[PackageFormat::PayloadSizeOffset + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    bytes += stream;
    refreshDigest(bytes);
    return bytes;
}

void refreshDigest(QByteArray &container)
{
    // The SHA-1 covers everything from `PropertiesOffset` to the end. Any edit to the properties,
    // size or stream leaves the digest stale until this runs again.
    container.replace(PackageFormat::DigestOffset, PackageFormat::DigestSize,
                      QCryptographicHash::hash(container.mid(PackageFormat::PropertiesOffset), QCryptographicHash::Sha1));
}

} // namespace PackageBytes
