#include "net/UpdateDownload.h"

#include "net/PsUpdateDownloader.h"

#include <QThread>

namespace UpdateDownload {

PsUpdateDownloader *create(const QString &url, const QString &kind, int stallTimeoutMs, const QString &installedVersion)
{
    auto *thread = new QThread;
    auto *downloader = new PsUpdateDownloader(thread, url, kind, installedVersion);
    if (stallTimeoutMs > 0)
        downloader->setStallTimeout(stallTimeoutMs);
    QObject::connect(downloader, &PsUpdateDownloader::unpressFinished, thread, &QThread::quit);
    QObject::connect(downloader, &RangedDownloader::downLoadFailed, thread, &QThread::quit);
    QObject::connect(thread, &QThread::finished, downloader, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    return downloader;
}

void start(PsUpdateDownloader *downloader)
{
    downloader->thread()->start();
}

} // namespace UpdateDownload
