/*
 * Builds a PsUpdateDownloader on a new DownloadThread owned by the caller and ties the thread's
 * end to the downloader's end signals; start only runs that thread.
 */
#include "net/UpdateDownload.h"

#include "net/DownloadThread.h"
#include "net/PsUpdateDownloader.h"

namespace UpdateDownload {

PsUpdateDownloader *create(QObject *owner, const QString &url, const QString &kind, int stallTimeoutMs,
                           const QString &installedVersion)
{
    auto *download = new DownloadThread(owner);
    auto *downloader = new PsUpdateDownloader(download->workerThread(), url, kind, installedVersion);
    // Zero or a negative value keeps the downloader's own default.
    if (stallTimeoutMs > 0)
        downloader->setStallTimeout(stallTimeoutMs);
    download->adopt(downloader);
    // Either ending, unpacked or failed, removes the thread; otherwise it goes with its owner.
    QObject::connect(downloader, &PsUpdateDownloader::unpressFinished, download, &QObject::deleteLater);
    QObject::connect(downloader, &RangedDownloader::downLoadFailed, download, &QObject::deleteLater);
    return downloader;
}

void start(PsUpdateDownloader *downloader)
{
    downloader->thread()->start();
}

} // namespace UpdateDownload
