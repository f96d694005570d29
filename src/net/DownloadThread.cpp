#include "net/DownloadThread.h"

#include "net/RangedDownloader.h"

DownloadThread::DownloadThread(QObject *owner) : QObject(owner) {}

DownloadThread::~DownloadThread()
{
    m_thread.quit();
    m_thread.wait();
}

void DownloadThread::adopt(RangedDownloader *downloader)
{
    // Deferred deletions posted on a thread are carried out as it finishes.
    connect(&m_thread, &QThread::finished, downloader, &QObject::deleteLater);
}
