#include "net/commonFileDownloader.h"

#include "common/AppDirectory.h"

#include <QDir>

namespace {

QString folderFor(const QString &subFolder)
{
    return AppDirectory::withSlash() + subFolder;
}

} // namespace

commonFileDownloader::commonFileDownloader(QThread *thread, QString url, QString subFolder, QObject *parent)
    : RangedDownloader(thread, url, subFolder, parent)
{
    const QString folder = folderFor(subFolder);
    QDir().mkpath(folder);
    prepareOutput(QDir(folder).filePath(fileNameFor(url, QStringLiteral("file"))));
}

QString commonFileDownloader::outputPathFor(const QString &url, const QString &subFolder)
{
    return QDir(folderFor(subFolder)).filePath(fileNameFor(url, QStringLiteral("file")));
}

void commonFileDownloader::failFatally()
{
    if (output.exists())
        output.remove();
    emit downLoadFailed();
}
