#include "net/PsUpdateDownloader.h"

#include "common/AppDirectory.h"
#include "common/LogCategories.h"
#include "common/WorkingFolder.h"
#include "package/PackageUnpacker.h"

#include <QDir>

namespace {

QString updatesFolder()
{
    return AppDirectory::withSlash() + QStringLiteral("tupdates/");
}

} // namespace

PsUpdateDownloader::PsUpdateDownloader(QThread *thread, QString url, QString kind)
    : RangedDownloader(thread, url, kind, nullptr)
{
    qCDebug(lcNet).noquote() << "wangzhi" << url;
    const QString folder = updatesFolder() + kind + QLatin1Char('/');
    const QString path = folder + fileNameFor(url, QStringLiteral("tupdate"));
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
    QString version;
    if (PackageUnpacker::unpackUpdate(output.fileName(), place, &version))
        emit unpressFinished(version);
    else
        failFatally();
}
