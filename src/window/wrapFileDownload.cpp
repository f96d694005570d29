/*
 * Runs one download on its own thread and answers the page's query once, with either the local
 * path or a failure, then deletes itself.
 */
#include "window/wrapFileDownload.h"

#include "net/DownloadThread.h"
#include "net/commonFileDownloader.h"

wrapFileDownload::wrapFileDownload(const QString &url, const QString &relativeFolder, const QString &localPath,
                                   const CallbackPtr &callback, QObject *parent)
    : QObject(parent), m_url(url), m_relativeFolder(relativeFolder), m_localPath(localPath), m_callback(callback)
{
}

void wrapFileDownload::start()
{
    m_download = new DownloadThread(this);
    auto *downloader = new commonFileDownloader(m_download->workerThread(), m_url, m_relativeFolder);
    // Both results are connected before the thread starts, so a quick finish or failure is not
    // lost.
    connect(downloader, &RangedDownloader::downLoadFinished, this, &wrapFileDownload::on_downloadfileFinished);
    connect(downloader, &RangedDownloader::downLoadFailed, this, &wrapFileDownload::on_downloadfileFaild);
    m_download->adopt(downloader);
    m_download->start();
}

void wrapFileDownload::on_downloadfileFinished()
{
    replySuccess(m_callback, m_localPath);
    deleteLater();
}

void wrapFileDownload::on_downloadfileFaild()
{
    // The failure answer carries code 0 and no detail about the cause.
    replyFailure(m_callback, 0, QStringLiteral("downloadFaild"));
    deleteLater();
}
