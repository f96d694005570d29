#pragma once

#include <QByteArray>
#include <QDataStream>

// The container of update and sync packages:
//   0   128  reserved: the signature, when the package is signed (PackageSignature)
//   128  20  SHA-1 of every byte from offset 148 to the end
//   148   5  LZMA properties
//   153   4  uncompressed payload size, little-endian
//   157 ...  raw LZMA stream
// The payload is a QDataStream (Qt 5.1 format, big-endian): [version QString,] file count
// quint32, then per file: name QString, size quint32, data QByteArray.
namespace PackageFormat {

constexpr int ReservedSize = 128;
constexpr int DigestOffset = 128;
constexpr int DigestSize = 20;
constexpr int PropertiesOffset = 148;
constexpr int PayloadSizeOffset = 153;
constexpr int HeaderSize = 157;
constexpr qint64 MaxPayloadSize = 0x40000000; // 1 GiB
constexpr int StreamVersion = QDataStream::Qt_5_1;
// LZMA1 cannot expand its stream more than about 7,100 times: its probabilities stop short of
// certainty, so even the longest repeat of a run of zeros costs some bits. A payload declared
// larger than this many bytes for each stream byte cannot be there; it would only reserve memory.
constexpr qint64 MaxExpansion = 8192;

// The largest container a payload of `payloadSize` bytes can come in: LZMA1 may grow data it
// cannot compress by a little, never by a thirty-second plus a mebibyte.
constexpr qint64 maxContainerSize(qint64 payloadSize)
{
    return HeaderSize + payloadSize + payloadSize / 32 + 1024 * 1024;
}
constexpr qint64 MaxContainerSize = maxContainerSize(MaxPayloadSize);

// The largest the package can be, judged from its first bytes: before the header is complete, the
// largest of all; after it, what its declared payload allows (0 when the declaration exceeds the
// payload bound, so the package is hopeless).
qint64 maxContainerSizeFor(const QByteArray &head);

// The digest a container carries: SHA-1 of everything from the LZMA properties on.
QByteArray digestOf(const QByteArray &container);

} // namespace PackageFormat
