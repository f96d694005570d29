/*
 * Builds inputs for the update tests: update packages written through PackageWriter::buildUpdate,
 * repeatable firmware bytes, and an update.bin image of fixed size. That image holds the firmware,
 * its declared length and its CRC-32, each at a fixed offset.
 */
#include "UpdatePackages.h"

#include "package/PackageWriter.h"

#include <QFile>
#include <QtEndian>

#include <zlib.h>

namespace {

// The layout of update.bin.
constexpr int kFirmwareOffset = 264;
constexpr int kLengthOffset = 66113;
constexpr int kCheckOffset = 66121;
// The 4-byte check value ends the file, so every image is 66125 bytes long.
constexpr int kFileSize = kCheckOffset + 4;

// Writes the value little-endian at the offset, overwriting exactly sizeof(T) bytes so that the
// file keeps its size.
template <typename T>
void putLittleEndian(QByteArray &bytes, int offset, T value)
{
    const T stored = qToLittleEndian(value);
    bytes.replace(offset, sizeof(T), reinterpret_cast<const char *>(&stored), sizeof(T));
}

} // namespace

namespace UpdatePackages {

bool write(const QString &path, const QMap<QString, QByteArray> &files, const QString &version)
{
    // QMap iterates in key order, so the entries reach the writer sorted by file name.
    QList<PackageWriter::File> entries;
    for (auto it = files.begin(); it != files.end(); ++it)
        entries.append({it.key(), it.value()});
    QByteArray container;
    QFile out(path);
    // The && chain opens the file only after the container was built, and a short write returns
    // false.
    return PackageWriter::buildUpdate(version, entries, &container) && out.open(QIODevice::WriteOnly)
           && out.write(container) == container.size();
}

QByteArray sampleFirmware(int length)
{
    QByteArray bytes(length, '\0');
    // The i/2000 term shifts the pattern by one every 2000 bytes, so chunks differ: byte 1 is 31,
    // byte 2000 is (62000 + 1) & 0xff = 49.
    for (int i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * 31 + i / 2000) & 0xff);
    return bytes;
}

QByteArray firmwareImageFile(const QByteArray &firmware, qint64 declaredLength)
{
    QByteArray file(kFileSize, '\0');
    putLittleEndian<qint32>(file, 0, 4118);
    // The firmware overwrites zeros in place starting at kFirmwareOffset; the bytes after it up to
    // the length field stay zero.
    file.replace(kFirmwareOffset, firmware.size(), firmware);
    // kRealLength, the qint64 minimum, selects firmware.size(); any other value is written as
    // given, so a test can build an image whose declared length disagrees with its contents.
    putLittleEndian<qint64>(file, kLengthOffset, declaredLength == kRealLength ? firmware.size() : declaredLength);
    // zlib's crc32, started from 0, runs over the firmware bytes only and not over the rest of the
    // file.
    const auto check = static_cast<quint32>(
        crc32(0L, reinterpret_cast<const Bytef *>(firmware.constData()), static_cast<uInt>(firmware.size())));
    putLittleEndian<quint32>(file, kCheckOffset, check);
    return file;
}

} // namespace UpdatePackages
