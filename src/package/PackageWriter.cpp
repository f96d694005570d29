/*
 * Builds a container in one pass. The files are serialised into a payload, and the payload is
 * LZMA-encoded. A header holding the coder properties and the payload size is put in front. The
 * result is decoded again and compared, and the digest is filled in last. The output container is
 * cleared at the start and assigned only on success, so any failed step leaves it empty.
 */
#include "package/PackageWriter.h"

#include "package/LzmaCodec.h"
#include "package/PackageFormat.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QtEndian>

namespace {

constexpr qint64 kStreamSlack = 1024 * 1024;

bool serializePayload(const QString *version, const QList<PackageWriter::File> &files, QByteArray *payload)
{
    QBuffer buffer(payload);
    buffer.open(QIODevice::WriteOnly);
    // The stream is big-endian: an optional version string, the file count, then for each file its
    // name, its size and its bytes; QDataStream also writes a QByteArray with a length prefix of
    // its own.
    QDataStream out(&buffer);
    out.setVersion(PackageFormat::StreamVersion);
    out.setByteOrder(QDataStream::BigEndian);
    if (version)
        out << *version;
    out << static_cast<quint32>(files.size());
    for (const PackageWriter::File &file : files)
        out << file.name << static_cast<quint32>(file.data.size()) << file.data;
    return out.status() == QDataStream::Ok;
}

// Decodes the finished container once more: a package that does not read back is never handed out.
bool readsBack(const QByteArray &container, const QByteArray &payload)
{
    const quint32 declared = qFromLittleEndian<quint32>(container.constData() + PackageFormat::PayloadSizeOffset);
    // A declared size of zero or one above the format's limit can never come from build(), so such
    // a container is rejected without decoding it.
    if (declared == 0 || declared > PackageFormat::MaxPayloadSize)
        return false;
    QByteArray decoded;
    const LzmaCodec::Result result = LzmaCodec::decode(
        container.constData() + PackageFormat::PropertiesOffset, container.constData() + PackageFormat::HeaderSize,
        container.size() - PackageFormat::HeaderSize, declared, &decoded);
    return result == LzmaCodec::Ok && decoded == payload;
}

} // namespace

bool PackageWriter::buildUpdate(const QString &version, const QList<File> &files, QByteArray *container)
{
    return build(&version, files, container);
}

bool PackageWriter::buildSync(const QList<File> &files, QByteArray *container)
{
    return build(nullptr, files, container);
}

bool PackageWriter::readFiles(const QString &baseDir, const QStringList &paths, QList<File> *files)
{
    files->clear();
    for (const QString &path : paths) {
        QFile in(baseDir + QLatin1Char('/') + path);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        files->append(File{path, in.readAll()});
    }
    return true;
}

bool PackageWriter::build(const QString *version, const QList<File> &files, QByteArray *container)
{
    container->clear();
    if (files.isEmpty())
        return false;
    QByteArray payload;
    if (!serializePayload(version, files, &payload) || payload.size() > PackageFormat::MaxPayloadSize)
        return false;

    QByteArray properties;
    QByteArray stream;
    if (LzmaCodec::encode(payload, payload.size() + kStreamSlack, &properties, &stream) != LzmaCodec::Ok)
        return false;

    QByteArray result(PackageFormat::HeaderSize, '\0');
    result.replace(PackageFormat::PropertiesOffset, LzmaCodec::PropertiesSize, properties);
    const quint32 payloadSize = static_cast<quint32>(payload.size());
    // The size is stored little-endian, one byte at a time: a payload of 0x00012345 bytes is
    // stored as 45 23 01 00.
    for (int i = 0; i < 4; ++i)
        result[PackageFormat::PayloadSizeOffset + i] = static_cast<char>((payloadSize >> (8 * i)) & 0xFF);
    stream.prepend(result);
    // The header copy is freed before the check, which holds the payload and a decoded copy at the
    // same time.
    result = QByteArray();
    if (!readsBack(stream, payload))
        return false;
    // The digest is computed from the container only once the header and stream are final and the
    // read-back has passed.
    stream.replace(PackageFormat::DigestOffset, PackageFormat::DigestSize, PackageFormat::digestOf(stream));
    *container = stream;
    return true;
}
