/*
 * Turns a package file into files on disk. Both entry points first load the package and check its
 * signature, then decode it, and only after that touch the application's folders. Update packages
 * are staged in a temp folder by a background writer while decoding goes on. The temp folder is
 * renamed to the ready folder once decoding and writing have both succeeded. Sync packages are
 * fully decoded, every target is checked, and then each file replaces its target in turn.
 */
#include "package/PackageUnpacker.h"

#include "common/AppDirectory.h"
#include "common/AtomicFile.h"
#include "common/Log.h"
#include "package/PackageReader.h"
#include "package/PackageVersion.h"
#include "package/StagedFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char *const kSource = "updatesystem";

using PackageUnpacker::Refusal;
using PackageUnpacker::Result;

// Every failure passes through here, so it is logged once and reported with unpacked false; only
// the signature and version checks set a refusal.
Result logFailure(const QString &line, Refusal refusal = Refusal::None)
{
    VLOG(kSource, line);
    Result result;
    result.refusal = refusal;
    return result;
}

// Reads the package and checks its signature: nothing may be written or decoded before.
bool loadAuthentic(PackageReader &reader, const QString &packagePath, Result *failure)
{
    if (!reader.load(packagePath)) {
        *failure = logFailure(reader.errorLine());
        return false;
    }
    if (!reader.authenticate(PackageKeys::configured())) {
        *failure = logFailure(reader.errorLine(), Refusal::Signature);
        return false;
    }
    return true;
}

} // namespace

namespace PackageUnpacker {

Result unpackUpdate(const QString &packagePath, const QString &kind, const QString &installedVersion)
{
    PackageReader reader;
    Result failure;
    if (!loadAuthentic(reader, packagePath, &failure))
        return failure;

    const QString kindFolder = AppDirectory::withSlash() + QStringLiteral("tupdates/") + kind;
    const QString temp = kindFolder + QStringLiteral("/temp");
    const QString ready = kindFolder + QStringLiteral("/ready");
    // Leftovers of an earlier attempt are cleared first; checking for the folders afterwards
    // catches a removal that only partly succeeded.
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
        // The gate's empty answer lets the package go on. Example: an installed "1.4" and a
        // package "1.4.0" compare equal, so the package is refused; with no installed version
        // every package passes.
        const auto newerOnly = [&](const QString &version) {
            return installedVersion.isEmpty() || PackageVersion::isNewer(version, installedVersion)
                ? QString()
                : QStringLiteral("Update Error: %1 package version '%2' is not newer than the installed '%3', refused")
                      .arg(kind, version, installedVersion);
        };
        // Each entry handed to the writer is a view into the reader's payload, and the reader
        // outlives the writer, which add() requires.
        verified = reader.verify(
            true, [&](const PackageReader::Entry &entry) { writer.add(entry.name, reader.data(entry)); }, newerOnly);
        // This is called even when verification failed, so the writer's thread is joined before
        // the temp folder is removed below.
        written = writer.finish(&writeError);
    }
    if (!verified || !written) {
        QDir(temp).removeRecursively();
        if (!verified)
            return logFailure(reader.errorLine(), reader.versionRefused() ? Refusal::NotNewer : Refusal::None);
        return logFailure(writeError);
    }
    // Only after this rename does the package count as unpacked; if the package file then cannot
    // be removed, that is logged but the result is still a success.
    if (!QDir().rename(temp, ready))
        return logFailure(QStringLiteral("Update Error: cant rename temp dir '%1' to ready dir '%2'")
                              .arg(QFileInfo(temp).absoluteFilePath(), QFileInfo(ready).absoluteFilePath()));
    QDir(temp).removeRecursively();
    if (!QFile::remove(packagePath))
        VLOG(kSource, QStringLiteral("Update Error: cant remove package file '%1'").arg(packagePath));
    Result result;
    result.unpacked = true;
    result.version = reader.version();
    return result;
}

Result unpackSync(const QString &packagePath, QStringList *written)
{
    PackageReader reader;
    Result failure;
    if (!loadAuthentic(reader, packagePath, &failure))
        return failure;
    // No handler is passed, so the whole payload is decoded and checked before any target is
    // looked at.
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
    Result result;
    result.unpacked = true;
    return result;
}

} // namespace PackageUnpacker
