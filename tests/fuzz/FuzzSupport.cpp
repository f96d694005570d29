/*
 * Helpers the fuzz targets call on every input: a scratch application directory made once per
 * process and handed to AppDirectory, emptying a folder, wrapping libFuzzer's bytes, clamping a
 * package's declared payload size, and reporting a broken rule. Only the first call of
 * scratchAppDirectory sets AppDirectory, so targets call it before asking AppDirectory for paths.
 */
#include "FuzzSupport.h"

#include "common/AppDirectory.h"
#include "package/PackageFormat.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

QString scratchAppDirectory()
{
    // Made on the first call and never deleted, so the folder and AppDirectory stay valid for
    // every later input.
    static QTemporaryDir *dir = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        auto *made = new QTemporaryDir(base + QStringLiteral("/velmora-fuzz-XXXXXX"));
        AppDirectory::set(made->path());
        return made;
    }();
    return dir->path();
}

void emptyFolder(const QString &folder)
{
    QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        // A symlinked folder is removed as a link, not followed, so nothing outside the folder is
        // deleted.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size));
}

QList<QByteArray> parts(const uint8_t *data, size_t size, char separator)
{
    return bytes(data, size).split(separator);
}

void boundDeclaredPayload(QByteArray *package)
{
    if (package->size() < PackageFormat::HeaderSize)
        return;
    char *declared = package->data() + PackageFormat::PayloadSizeOffset;
    // Read and written little-endian in place; a declared 1,048,581 (1 MiB + 5) becomes 5.
    qToLittleEndian<quint32>(qFromLittleEndian<quint32>(declared) % (1024 * 1024), declared);
}

void fail(const char *target, const QString &rule, const QByteArray &input)
{
    std::fprintf(stderr, "%s: rule broken: %s\n", target, rule.toUtf8().constData());
    if (!input.isEmpty())
        std::fprintf(stderr, "input (%d bytes): %s\n", int(input.size()), input.left(2000).toHex().constData());
    // abort rather than exit, so that libFuzzer treats the input as a crash and keeps it.
    std::abort();
}

} // namespace FuzzSupport
