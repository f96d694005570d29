/*
 * Sets up the download file under tupdates/<kind>/ and lets RangedDownloader fetch it.
 * afterFinished hands the file to PackageUnpacker::unpackUpdate. Success is reported as
 * unpressFinished with the version; a refusal is reported as packageRefused, and every failure
 * goes on to failFatally.
 */
#include "net/PsUpdateDownloader.h"

#include "common/AppDirectory.h"
#include "common/LogCategories.h"
#include "common/WorkingFolder.h"
#include "package/PackageFormat.h"
#include "package/PackageUnpacker.h"

#include <QDir>

namespace {

QString updatesFolder()
{
    return AppDirectory::withSlash() + QStringLiteral("tupdates/");
}

} // namespace

PsUpdateDownloader::PsUpdateDownloader(QThread *thread, QString url, QString kind, QString installedVersion)
    : RangedDownloader(thread, url, kind, nullptr), m_installedVersion(installedVersion)
{
    qCDebug(lcNet).noquote() << "wangzhi" << url;
    const QString folder = updatesFolder() + kind + QLatin1Char('/');
    const QString path = folder + fileNameFor(url, QStringLiteral("tupdate"));
    // Both folders are cleared before prepareOutput looks at the target path, whose existing size
    // decides where the download resumes.
    WorkingFolder::clearFiles(updatesFolder(), path);
    WorkingFolder::clearFiles(folder, path);
    prepareOutput(path);
}

void PsUpdateDownloader::failFatally()
{
    output.close();
    QDir(updatesFolder()).removeRecursively();
    emit downLoadFailed();
}

void PsUpdateDownloader::afterFinished()
{
    const PackageUnpacker::Result result = PackageUnpacker::unpackUpdate(output.fileName(), place, m_installedVersion);
    if (result) {
        emit unpressFinished(result.version);
        return;
    }
    // Other refusals emit no packageRefused. Every failure ends in failFatally, which removes the
    // whole tupdates folder, the downloaded file included.
    if (result.refusal == PackageUnpacker::Refusal::Signature)
        emit packageRefused(SignatureRefused);
    else if (result.refusal == PackageUnpacker::Refusal::NotNewer)
        emit packageRefused(NotNewerRefused);
    failFatally();
}

qint64 PsUpdateDownloader::sizeLimit(const QByteArray &head) const
{
    return PackageFormat::maxContainerSizeFor(head);
}
