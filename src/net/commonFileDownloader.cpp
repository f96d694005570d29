#include "net/commonFileDownloader.h"

#include "common/AppDirectory.h"

#include <QDir>

commonFileDownloader::commonFileDownloader(QThread *thread, QString url, QString subFolder, QObject *parent)
    : RangedDownloader(thread, url, subFolder, parent)
{
    const QString folder = AppDirectory::withSlash() + subFolder;
    QDir().mkpath(folder);
    prepareOutput(QDir(folder).filePath(fileNameFor(url, QStringLiteral("file"))));
}

void commonFileDownloader::failFatally()
{
    if (output.exists())
        output.remove();
    emit downLoadFailed();
}
