// libFuzzer target for the downloaders' handling of what a server answers. The input after its
// first byte is an HTTP response (status line, headers, blank line, body); a network layer in
// memory hands it to the downloader's request as the network layer does: meta data, the body in
// pieces with a read and a progress report for each, then the end or an error. (A local server
// and the real network layer managed a few executions a second; this reaches the same handling a
// thousand times faster, and the order of events becomes part of the input.) The first byte:
//   bits 0-1  the downloader (value % 3): a page's file, an update package, a sync package
//   bit 2     a part already on disk, so that the request asks for a range
//   bits 3-4  the end: clean, a closed connection, a closed connection reported before the last
//             progress report, a cancelled transfer
//   bits 5-7  the size of the body's pieces, 1 << (2 * value) bytes
// A package body's declared payload size is bounded (FuzzSupport::boundDeclaredPayload).
// Rules: every download ends with exactly one outcome (finished, or unpacked, or failed) and
// nothing after it; a package download never grows past what its header allows.
#include "FuzzSupport.h"

#include "common/AppDirectory.h"
#include "net/PsUpdateDownloader.h"
#include "net/PsynfileDownLoader.h"
#include "net/commonFileDownloader.h"
#include "package/PackageFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>

namespace {

const char kTarget[] = "download_reply_fuzzer";

enum class Ending { Clean, Closed, ClosedBeforeLastReport, Cancelled };

struct Response {
    QVariant status; // invalid when the status line is not one
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    Ending ending = Ending::Clean;
    int pieceSize = 1;
};

Response parse(const QByteArray &text, uint8_t mode)
{
    Response response;
    response.ending = static_cast<Ending>((mode >> 3) & 3);
    response.pieceSize = 1 << (2 * (mode >> 5));
    const int headEnd = text.indexOf("\r\n\r\n");
    const QByteArray head = headEnd < 0 ? text : text.left(headEnd);
    response.body = headEnd < 0 ? QByteArray() : text.mid(headEnd + 4);
    QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> statusLine = lines.takeFirst().trimmed().split(' ');
    bool isNumber = false;
    const int code = statusLine.value(1).toInt(&isNumber);
    if (statusLine.first().startsWith("HTTP/") && isNumber)
        response.status = code;
    for (const QByteArray &line : lines) {
        const int colon = line.indexOf(':');
        if (colon > 0)
            response.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return response;
}

// A reply that plays a response back with the signals of the network layer, each from the event
// loop. abort() ends it at once, as the network layer's does.
class ScriptedReply : public QNetworkReply
{
public:
    ScriptedReply(const QNetworkRequest &request, const Response &response, QObject *parent)
        : QNetworkReply(parent)
        , m_response(response)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        if (response.status.isValid())
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, response.status);
        for (const auto &header : response.headers)
            setRawHeader(header.first, header.second);
        later([this] { emit metaDataChanged(); deliver(); });
    }

    void abort() override { end(OperationCanceledError); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return m_available.size() - m_read + QNetworkReply::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin<qint64>(maxSize, m_available.size() - m_read);
        memcpy(data, m_available.constData() + m_read, static_cast<size_t>(count));
        m_read += count;
        return count;
    }

private:
    template <typename Step> void later(Step step)
    {
        QMetaObject::invokeMethod(this, step, Qt::QueuedConnection);
    }

    void deliver()
    {
        if (isFinished())
            return;
        const qint64 total = header(QNetworkRequest::ContentLengthHeader).isValid()
            ? header(QNetworkRequest::ContentLengthHeader).toLongLong()
            : -1;
        const QByteArray piece = m_response.body.mid(m_available.size(), m_response.pieceSize);
        const bool last = m_available.size() + piece.size() >= m_response.body.size();
        if (!piece.isEmpty()) {
            m_available += piece;
            emit readyRead();
            if (last && m_response.ending == Ending::ClosedBeforeLastReport)
                return end(RemoteHostClosedError);
            emit downloadProgress(m_available.size(), total);
        }
        if (!last)
            return later([this] { deliver(); });
        if (m_response.ending == Ending::Clean) {
            const int status = m_response.status.toInt();
            return end(status >= 500 ? InternalServerError : status >= 400 ? ContentNotFoundError : NoError);
        }
        end(m_response.ending == Ending::Cancelled ? OperationCanceledError : RemoteHostClosedError);
    }

    void end(NetworkError error)
    {
        if (isFinished())
            return;
        if (error != NoError) {
            setError(error, QStringLiteral("scripted"));
            emit errorOccurred(error);
        }
        setFinished(true);
        emit finished();
    }

    Response m_response;
    QByteArray m_available;
    qint64 m_read = 0;
};

class ScriptedNetwork : public QNetworkAccessManager
{
public:
    Response response;
    int requests = 0;

protected:
    QNetworkReply *createRequest(Operation, const QNetworkRequest &request, QIODevice *) override
    {
        ++requests;
        return new ScriptedReply(request, response, this);
    }
};

struct Outcomes {
    int finished = 0;
    int failed = 0;
    int unpacked = 0;
};

// Runs what is queued until nothing is left (the scripted network sets no timers).
void runQueued()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static ScriptedNetwork network;
    const QString app = FuzzSupport::scratchAppDirectory();
    FuzzSupport::emptyFolder(app);
    const QByteArray input = FuzzSupport::bytes(data, size);
    network.response = parse(input.mid(1), data[0]);
    FuzzSupport::boundDeclaredPayload(&network.response.body);
    network.requests = 0;
    const int kind = (data[0] & 3) % 3;
    const bool resume = data[0] & 4;
    const QString url = QStringLiteral("http://127.0.0.1:9/files/p.pkg");

    const QString folder = kind == 0 ? app + QStringLiteral("/dl") : kind == 1 ? app + QStringLiteral("/tupdates/html")
                                                                              : app + QStringLiteral("/tupload/download");
    if (resume) {
        // One whole part of a package that declares a payload of 1,000,000 bytes.
        QByteArray part(RangedDownloader::PartSize, 'r');
        part.replace(PackageFormat::PayloadSizeOffset, 4, QByteArray::fromHex("40420f00"));
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/p.pkg"));
        if (file.open(QIODevice::WriteOnly))
            file.write(part);
    }

    RangedDownloader *downloader = nullptr;
    Outcomes outcomes;
    if (kind == 0) {
        downloader = new commonFileDownloader(QThread::currentThread(), url, QStringLiteral("dl"));
    } else if (kind == 1) {
        auto *update = new PsUpdateDownloader(QThread::currentThread(), url, QStringLiteral("html"));
        QObject::connect(update, &PsUpdateDownloader::unpressFinished, [&] { ++outcomes.unpacked; });
        downloader = update;
    } else {
        auto *sync = new PsynfileDownLoader(QThread::currentThread(), url, QString());
        QObject::connect(sync, &PsynfileDownLoader::unpressFinished, [&] { ++outcomes.unpacked; });
        downloader = sync;
    }
    QObject::connect(downloader, &RangedDownloader::downLoadFinished, [&] { ++outcomes.finished; });
    QObject::connect(downloader, &RangedDownloader::downLoadFailed, [&] { ++outcomes.failed; });
    downloader->useNetwork(&network);
    const QString output = downloader->outputPath();
    downloader->start();

    const auto outcomeCount = [&] { return outcomes.failed + (kind == 0 ? outcomes.finished : outcomes.unpacked); };
    // A piece per turn of the loop: the body's length in pieces bounds the turns a download takes.
    const int turns = input.size() / network.response.pieceSize + 16;
    for (int i = 0; i < turns && outcomeCount() == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (outcomeCount() == 0)
        FuzzSupport::fail(kTarget, QStringLiteral("the download never ended"), input);
    // Whatever is still queued runs now: nothing may follow the outcome.
    runQueued();
    if (outcomeCount() != 1 || network.requests != 1)
        FuzzSupport::fail(kTarget, QStringLiteral("%1 outcomes (finished %2, unpacked %3, failed %4) from %5 requests")
                                       .arg(outcomeCount())
                                       .arg(outcomes.finished)
                                       .arg(outcomes.unpacked)
                                       .arg(outcomes.failed)
                                       .arg(network.requests),
                          input);
    if (kind != 0) {
        QFile file(output);
        if (file.open(QIODevice::ReadOnly)) {
            const qint64 limit = PackageFormat::maxContainerSizeFor(file.read(PackageFormat::HeaderSize));
            if (file.size() > limit)
                FuzzSupport::fail(kTarget, QStringLiteral("package file of %1 bytes, more than %2").arg(file.size()).arg(limit),
                                  input);
        }
    }
    delete downloader;
    runQueued();
    return 0;
}
