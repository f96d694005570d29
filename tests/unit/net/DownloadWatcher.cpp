/*
 * Runs one downloader on a worker thread and counts its signals on the test's thread. The counting
 * slots only run while the test thread's event loop turns, so the signals arrive queued while
 * `run` waits with `QTest::qWaitFor`. Plain downloaders count as ended on `downLoadFinished()`.
 * The unpacking classes end only on unpacking or failure. The destructor frees the downloader,
 * then the thread, in an order that depends on whether the thread still runs.
 */
#include "DownloadWatcher.h"

#include "net/PsUpdateDownloader.h"
#include "net/PsynfileDownLoader.h"

#include <QTest>
#include <QThread>

DownloadWatcher::DownloadWatcher(RangedDownloader *downloader, QThread *thread)
    : m_downloader(downloader)
    , m_thread(thread)
    , m_unpacks(qobject_cast<PsUpdateDownloader *>(downloader) || qobject_cast<PsynfileDownLoader *>(downloader))
{
    connect(downloader, SIGNAL(finishPart(qint64, qint64)), this, SLOT(onPart(qint64, qint64)));
    connect(downloader, SIGNAL(downLoadFinished()), this, SLOT(onFinished()));
    connect(downloader, SIGNAL(downLoadFailed()), this, SLOT(onFailed()));
    if (qobject_cast<PsUpdateDownloader *>(downloader)) {
        connect(downloader, SIGNAL(unpressFinished(QString)), this, SLOT(onUnpacked(QString)));
        connect(downloader, SIGNAL(packageRefused(int)), this, SLOT(onRefused()));
    }
    if (qobject_cast<PsynfileDownLoader *>(downloader)) {
        connect(downloader, SIGNAL(unpressFinished()), this, SLOT(onUnpackedSync()));
        connect(downloader, SIGNAL(packageRefused()), this, SLOT(onRefused()));
        connect(downloader, SIGNAL(filesReplaced(QStringList)), this, SLOT(onReplaced(QStringList)));
    }
}

DownloadWatcher::~DownloadWatcher()
{
    if (m_thread->isRunning()) {
        // As the program does it: the downloader goes with its thread's last events.
        m_downloader->deleteLater();
        m_thread->quit();
        m_thread->wait();
    } else {
        // No event loop is left to handle a deferred delete, so the downloader is deleted here.
        delete m_downloader;
    }
    delete m_thread;
}

bool DownloadWatcher::run(int timeoutMs)
{
    m_thread->start();
    // A bad package sends both `finished` and `failed`, so `failed` also ends the wait for the
    // unpacking classes.
    const bool ended = QTest::qWaitFor([this] { return failed > 0 || unpacked > 0 || (!m_unpacks && finished > 0); },
                                       timeoutMs);
    // Anything sent after the end (a second completion, say) would show up here.
    QTest::qWait(50);
    return ended;
}
