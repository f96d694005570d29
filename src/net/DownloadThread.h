#pragma once

#include <QObject>
#include <QThread>

class RangedDownloader;

// The thread one download runs on, owned like any QObject: when its owner lets it go (the download
// ended, the owner itself went, the program quits), the thread stops and is waited for, and the
// downloader is deleted on it. No download thread outlives the objects that wait for its results.
class DownloadThread : public QObject
{
    Q_OBJECT
public:
    explicit DownloadThread(QObject *owner);
    ~DownloadThread() override;

    // The thread to create the downloader on.
    QThread *workerThread() { return &m_thread; }
    // The downloader, created on workerThread(), is deleted on it when the thread ends.
    void adopt(RangedDownloader *downloader);
    void start() { m_thread.start(); }

private:
    QThread m_thread;
};
