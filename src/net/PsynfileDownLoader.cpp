/*
 * Places a sync package under tupload/download/ or <sub-folder>/url/, lets RangedDownloader fetch
 * it, and unpacks it with PackageUnpacker::unpackSync. Replaced files are reported first. Then
 * comes unpressFinished on success; on failure it is packageRefused for a signature refusal,
 * followed by failFatally.
 */
#include "net/PsynfileDownLoader.h"

#include "common/AppDirectory.h"
#include "common/WorkingFolder.h"
#include "package/PackageFormat.h"
#include "package/PackageUnpacker.h"

#include <QDir>

PsynfileDownLoader::PsynfileDownLoader(QThread *thread, QString url, QString subFolder)
    : RangedDownloader(thread, url, subFolder, nullptr)
{
    // Example: the sub-folder "sync" gives <app>/sync/url/<name from url>. The base folder used
    // for clearing and removal is then <app>/sync.
    const QString folder = subFolder.isEmpty() ? AppDirectory::withSlash() + QStringLiteral("tupload/download/")
                                               : AppDirectory::withSlash() + subFolder + QStringLiteral("/url/");
    const QString path = folder + fileNameFor(url, QStringLiteral("tupload"));
    WorkingFolder::clearFiles(baseFolder(), path);
    WorkingFolder::clearFiles(folder, path);
    prepareOutput(path);
}

QString PsynfileDownLoader::baseFolder() const
{
    return place.isEmpty() ? AppDirectory::withSlash() + QStringLiteral("tupload/") : AppDirectory::withSlash() + place;
}

void PsynfileDownLoader::failFatally()
{
    output.close();
    // Only ever a working folder below the application directory, whatever the sub-folder says.
    const QString base = QDir::cleanPath(baseFolder());
    // cleanPath resolves ".." segments first, so a sub-folder such as "../x" yields a path outside
    // the application directory and nothing is removed. The length check keeps the application
    // directory itself from being removed.
    if (base.startsWith(AppDirectory::withSlash()) && base.size() > AppDirectory::withSlash().size())
        QDir(base).removeRecursively();
    emit downLoadFailed();
}

void PsynfileDownLoader::afterFinished()
{
    QStringList written;
    const PackageUnpacker::Result result = PackageUnpacker::unpackSync(output.fileName(), &written);
    // A package that failed part-way may still have replaced some files.
    if (!written.isEmpty())
        emit filesReplaced(written);
    if (result) {
        emit unpressFinished();
        return;
    }
    if (result.refusal == PackageUnpacker::Refusal::Signature)
        emit packageRefused();
    failFatally();
}

qint64 PsynfileDownLoader::sizeLimit(const QByteArray &head) const
{
    return PackageFormat::maxContainerSizeFor(head);
}
