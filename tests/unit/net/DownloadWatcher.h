#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class QThread;
class RangedDownloader;

// Runs one downloader on its own thread the way the program does and records, on the test's
// thread, every signal it sends.
class DownloadWatcher : public QObject
{
    Q_OBJECT
public:
    // Takes ownership of both; the downloader must have been created on `thread`.
    DownloadWatcher(RangedDownloader *downloader, QThread *thread);
    ~DownloadWatcher() override;

    // Starts the thread and waits until the download has ended (for the unpacking classes: until
    // the unpacking has ended too). False on time-out.
    bool run(int timeoutMs = 10000);

    int finished = 0;
    int failed = 0;
    int unpacked = 0;
    int refused = 0; // packageRefused(), of either unpacking class
    QString version;
    QStringList replaced; // the files an unpacked sync package named
    QList<QPair<qint64, qint64>> parts;

private slots:
    void onPart(qint64 got, qint64 total) { parts.append({got, total}); }
    void onFinished() { ++finished; }
    void onFailed() { ++failed; }
    void onUnpacked(const QString &v) { ++unpacked, version = v; }
    void onUnpackedSync() { ++unpacked; }
    void onRefused() { ++refused; }
    void onReplaced(const QStringList &paths) { replaced += paths; }

private:
    RangedDownloader *m_downloader;
    QThread *m_thread;
    bool m_unpacks;
};
