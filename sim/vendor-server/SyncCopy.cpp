/*
 * Answers the three sync API paths from per-device folders on disk, each holding the last uploaded
 * package and a text file with its revision number. answer dispatches on the exact path and takes
 * the device id, MD5 and revision from the query, or from multipart fields for an upload. Each
 * handler returns a JSON object whose "code" tells the client what to do next. Folder names come
 * from deviceKey, so a device id maps to the same folder on every run and the copies outlast the
 * server.
 */
#include "SyncCopy.h"

#include "Multipart.h"
#include "package/PackageFormat.h"
#include "package/PackageSignature.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QUrlQuery>

namespace {

const char kPackage[] = "synchronize.dat";
const char kRevision[] = "revision";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty. check treats that as no copy, and revision
    // treats it as 0.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // This fails on a short write as well as when the file cannot be opened.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QJsonObject code(int value)
{
    return QJsonObject{{QStringLiteral("code"), value}};
}

} // namespace

const QString SyncCopy::kFilesPrefix = QStringLiteral("/sync-copy/");

bool SyncCopy::answer(const HttpRequest &request, QJsonObject *reply) const
{
    const QUrlQuery query(QString::fromLatin1(request.rawQuery));
    auto variable = [&query](const char *name) {
        return query.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
    };
    // The paths are compared exactly and case-sensitively, so the download path must arrive in
    // lowercase as written here.
    if (request.path == QLatin1String("/api/system/Sync"))
        *reply = check(variable("deviceid"), variable("md5"), variable("revision"));
    else if (request.path == QLatin1String("/api/system/Sync/upload"))
        *reply = upload(QString::fromUtf8(multipartField(request, "deviceid")), multipartField(request, "file"));
    else if (request.path == QLatin1String("/api/system/sync/down"))
        *reply = download(variable("deviceid"));
    else
        return false;
    return true;
}

QJsonObject SyncCopy::check(const QString &deviceId, const QString &md5, const QString &clientRevision) const
{
    QByteArray package = readAll(QDir(deviceFolder(deviceId)).filePath(QLatin1String(kPackage)));
    if (package.isEmpty())
        return code(2);
    // The stored copy may carry a signature in its reserved area. Zeroing the first ReservedSize
    // bytes, or the whole package when it is shorter, lets its MD5 equal that of the client's
    // unsigned package.
    const int reserved = qMin<int>(package.size(), PackageFormat::ReservedSize);
    package.replace(0, reserved, QByteArray(reserved, '\0'));
    if (QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Md5).toHex()) == md5)
        return code(0);
    const QString copyRevision = QString::number(revision(deviceId));
    // Different content with the same revision means the client changed since its last sync, so it
    // is asked to upload.
    if (clientRevision == copyRevision)
        return code(2);
    QJsonObject reply = code(1);
    reply.insert(QStringLiteral("ret"), QJsonObject{{QStringLiteral("revision"), copyRevision}});
    return reply;
}

QJsonObject SyncCopy::upload(const QString &deviceId, QByteArray package) const
{
    // The signature goes into the stored bytes, so check and download later see the signed
    // package.
    if (!m_signingSeed.isEmpty())
        PackageSignature::sign(&package, m_signingSeed);
    const QString folder = deviceFolder(deviceId);
    // The revision is read before writing: the first upload gives 0 + 1 = 1.
    const int next = revision(deviceId) + 1;
    // An empty part, a folder that cannot be made, or a failed package write answers code 3
    // without raising the revision.
    if (package.isEmpty() || !QDir().mkpath(folder)
        || !writeAll(QDir(folder).filePath(QLatin1String(kPackage)), package)
        || !writeAll(QDir(folder).filePath(QLatin1String(kRevision)), QByteArray::number(next)))
        return code(3);
    QJsonObject reply = code(0);
    reply.insert(QStringLiteral("ret"), QJsonObject{{QStringLiteral("revision"), QString::number(next)}});
    return reply;
}

QJsonObject SyncCopy::download(const QString &deviceId) const
{
    if (!QFile::exists(QDir(deviceFolder(deviceId)).filePath(QLatin1String(kPackage))))
        return code(3);
    QJsonObject reply = code(0);
    // "${base}" is left for VendorServer::apiResponse to replace with the server's address. The
    // file lies below kFilesPrefix in the device's folder.
    reply.insert(QStringLiteral("ret"),
                 QJsonObject{{QStringLiteral("revision"), QString::number(revision(deviceId))},
                             {QStringLiteral("file"), QStringLiteral("${base}") + kFilesPrefix + deviceKey(deviceId)
                                                          + QLatin1Char('/') + QLatin1String(kPackage)}});
    return reply;
}

QString SyncCopy::deviceFolder(const QString &deviceId) const
{
    return QDir(m_folder).filePath(deviceKey(deviceId));
}

// A folder name for any device id: its UTF-8 bytes in hexadecimal.
QString SyncCopy::deviceKey(const QString &deviceId)
{
    // For example, "ab" becomes "6162". Hex keeps slashes or ".." in an id from reaching the path.
    // The fixed name used for an empty id holds non-hex letters, so no hex key can equal it.
    return deviceId.isEmpty() ? QStringLiteral("no-device") : QString::fromLatin1(deviceId.toUtf8().toHex());
}

int SyncCopy::revision(const QString &deviceId) const
{
    // trimmed tolerates a trailing newline, and a non-numeric or missing file gives revision 0.
    return readAll(QDir(deviceFolder(deviceId)).filePath(QLatin1String(kRevision))).trimmed().toInt();
}
