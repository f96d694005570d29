#include "net/DownloadThread.h"

#include "net/RangedDownloader.h"

DownloadThread::DownloadThread(QObject *parent) : QObject(parent) {}

DownloadThread::~DownloadThread()
{
    m_thread.quit();
    m_thread.wait();
}

void DownloadThread::start(RangedDownloader *downloader)
{
    // Deferred deletions posted on a thread are carried out as it finishes.
    connect(&m_thread, &QThread::finished, downloader, &QObject::deleteLater);
    m_thread.start();
}
