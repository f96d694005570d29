#pragma once

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QString>

class QThread;

// One resumable download on a thread of its own: a single GET with an open range starting after
// the whole parts already on disk, the body appended to the output file as it arrives. Every slot
// runs on that thread; results leave as (queued) signals. The three
// downloaders differ in where the file goes, what a fatal failure removes and what follows
// completion.
class RangedDownloader : public QObject
{
    Q_OBJECT
public:
    // A resumed file is always cut back to a whole number of parts.
    static constexpr qint64 PartSize = 102400;
    // A download during which nothing arrives for this long fails like a broken connection.
    static constexpr int DefaultStallTimeoutMs = 30000;

    ~RangedDownloader() override;

    // Where the file lands (also when the URL gave no name and a fallback name was drawn).
    QString outputPath() const { return output.fileName(); }
    // Set before the thread starts.
    void setStallTimeout(int milliseconds) { stallTimeoutMs = milliseconds; }
    // Where requests go; set before the thread starts. The reply fuzzer answers from memory.
    void useNetwork(QNetworkAccessManager *network) { this->network = network; }

signals:
    void finishPart(qint64 got, qint64 total);
    void downLoadFinished();
    void downLoadFailed();

public slots:
    void start();
    void partMetaGot();
    void partFinished(qint64 got, qint64 total);
    void partFailed(QNetworkReply::NetworkError e);
    void sendRequest();

protected:
    RangedDownloader(QThread *thread, const QString &url, const QString &place, QObject *parent);

    // The file name the URL gives, or the fallback prefix with a random number.
    static QString fileNameFor(const QString &url, const QString &fallbackPrefix);
    // Sets the output file and cuts what is on disk back to whole parts.
    void prepareOutput(const QString &path);

    // What a fatal failure (bad status, unwritable file, bad package) removes and reports.
    virtual void failFatally() = 0;
    // Runs after downLoadFinished(): the unpacking downloaders unpack here.
    virtual void afterFinished() {}
    // The most the file may grow to, judged from its first bytes (all there are, up to
    // PackageFormat::HeaderSize); a download that outgrows it is stopped. Negative: no bound.
    virtual qint64 sizeLimit(const QByteArray &head) const;

    QString url;
    QString place;
    QNetworkAccessManager manager;
    QNetworkAccessManager *network = &manager;
    QNetworkReply *reply = nullptr;
    qint64 already = 0;
    qint64 full = 0;
    QFile output;

private slots:
    void partArrived();
    void replyFinished();

private:
    // Both return false after taking the fatal path.
    bool acceptStatus();
    bool appendArrived();
    // False, after taking the fatal path, when `size` bytes would be more than the file may hold.
    bool withinLimit(qint64 size);
    void keepHead(const char *data, qint64 size);
    void finish();

    // Whether the reply ended before the body its Content-Length announced had arrived.
    bool bodyCutShort() const;

    int stallTimeoutMs = DefaultStallTimeoutMs;
    QByteArray chunk;
    // The file's first bytes, for sizeLimit().
    QByteArray head;
    // Where the current reply's body starts in the file (when the server honours the range).
    qint64 replyStart = 0;
    qint64 replyBodyReceived = 0; // body bytes of the current reply written to the file
};
