/*
 * Writes and reads the export file through one Qt data stream, with the same version and
 * big-endian order set in encode and read, so both sides agree on the layout.
 */
#include "profiles/ProfileExportFile.h"

#include "common/AtomicFile.h"

#include <QDataStream>
#include <QFile>

namespace {

constexpr quint32 exportMagic = 0x0A0B0C0D;
constexpr int exportStreamVersion = 14;

} // namespace

namespace ProfileExportFile {

QByteArray encode(const QByteArray &xmlUtf8)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(exportStreamVersion);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << exportMagic << xmlUtf8.toBase64();
    return bytes;
}

bool write(const QString &path, const QByteArray &xmlUtf8)
{
    // An empty path is refused before anything is written, and writeFileAtomically replaces the
    // file whole.
    return !path.isEmpty() && writeFileAtomically(path, encode(xmlUtf8));
}

bool read(const QString &path, QByteArray *xmlUtf8)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream stream(&file);
    stream.setVersion(exportStreamVersion);
    stream.setByteOrder(QDataStream::BigEndian);
    quint32 magic = 0;
    stream >> magic;
    // The status check also catches a file too short to hold the magic.
    if (stream.status() != QDataStream::Ok || magic != exportMagic)
        return false;
    QByteArray base64;
    stream >> base64;
    if (stream.status() != QDataStream::Ok)
        return false;
    // Decoding aborts on any character outside Base64, so the read fails instead of yielding
    // partial bytes.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    *xmlUtf8 = decoded.decoded;
    return true;
}

} // namespace ProfileExportFile
