#include "net/commonFileDownloader.h"

#include "common/PagePaths.h"

#include <QDir>
#include <QFileInfo>

commonFileDownloader::commonFileDownloader(QThread *thread, QString url, QString subFolder, QObject *parent)
    : RangedDownloader(thread, url, subFolder, parent)
{
    const QString path = targetPath(url, subFolder);
    if (path.isEmpty())
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    prepareOutput(path);
}

QString commonFileDownloader::targetPath(const QString &url, const QString &subFolder)
{
    // The folder comes from a page, the name from an address: both are held to the application
    // directory.
    const QString name = fileNameFor(url, QStringLiteral("file"));
    return PagePaths::insideAppDirectory(subFolder.isEmpty() ? name : subFolder + QLatin1Char('/') + name);
}

void commonFileDownloader::failFatally()
{
    if (!output.fileName().isEmpty() && output.exists())
        output.remove();
    emit downLoadFailed();
}
