#include "package/PackageUnpacker.h"

#include "common/AppDirectory.h"
#include "common/AtomicFile.h"
#include "common/Log.h"
#include "package/PackageReader.h"
#include "package/StagedFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char *const kSource = "updatesystem";

bool logFailure(const QString &line)
{
    VLOG(kSource, line);
    return false;
}

} // namespace

namespace PackageUnpacker {

bool unpackUpdate(const QString &packagePath, const QString &kind, QString *version)
{
    PackageReader reader;
    if (!reader.load(packagePath))
        return logFailure(reader.errorLine());

    const QString kindFolder = AppDirectory::withSlash() + QStringLiteral("tupdates/") + kind;
    const QString temp = kindFolder + QStringLiteral("/temp");
    const QString ready = kindFolder + QStringLiteral("/ready");
    QDir(temp).removeRecursively();
    QDir(ready).removeRecursively();
    if (QFileInfo::exists(temp) || QFileInfo::exists(ready))
        return logFailure(QStringLiteral("Update Error: cant clear tupdates/temp or tupdates/ready dir!"));

    // The temp folder is the staging area: the ready folder only ever appears complete. Files are
    // written there while the rest of the payload is still being decoded.
    QDir().mkpath(temp);
    QString writeError;
    bool written = false;
    bool verified = false;
    {
        StagedFileWriter writer(temp);
        verified = reader.verify(true, [&](const PackageReader::Entry &entry) {
            writer.add(entry.name, reader.data(entry));
        });
        written = writer.finish(&writeError);
    }
    if (!verified || !written) {
        QDir(temp).removeRecursively();
        return logFailure(verified ? writeError : reader.errorLine());
    }
    if (!QDir().rename(temp, ready))
        return logFailure(QStringLiteral("Update Error: cant rename temp dir '%1' to ready dir '%2'")
                              .arg(QFileInfo(temp).absoluteFilePath(), QFileInfo(ready).absoluteFilePath()));
    QDir(temp).removeRecursively();
    if (!QFile::remove(packagePath))
        VLOG(kSource, QStringLiteral("Update Error: cant remove package file '%1'").arg(packagePath));
    *version = reader.version();
    return true;
}

bool unpackSync(const QString &packagePath, QStringList *written)
{
    PackageReader reader;
    if (!reader.load(packagePath))
        return logFailure(reader.errorLine());
    if (!reader.verify(false))
        return logFailure(reader.errorLine());

    // Sync packages create no folders. Every target is checked before the first file is
    // replaced, so a package that cannot be placed whole changes nothing.
    for (const PackageReader::Entry &entry : reader.entries()) {
        const QString target = AppDirectory::withSlash() + entry.name;
        if (!QFileInfo(target).absoluteDir().exists() || QFileInfo(target).isDir())
            return logFailure(QStringLiteral("Can't open '%1' for read..\n").arg(target));
    }
    for (const PackageReader::Entry &entry : reader.entries()) {
        const QString target = AppDirectory::withSlash() + entry.name;
        QString error;
        if (!writeFileAtomically(target, reader.data(entry), &error))
            return logFailure(QStringLiteral("Can't open '%1' for read..\n").arg(target));
        if (written)
            written->append(target);
    }
    QFile::remove(packagePath);
    return true;
}

} // namespace PackageUnpacker
