// libFuzzer target for the downloaders' handling of what a server answers: the input after its
// first byte is the whole HTTP response (status line, headers, body) that a local server sends to
// the downloader's request before it closes the connection. The first byte picks the downloader
// (value % 3: a page's file, an update package, a sync package) and, with bit 2, a part already on
// disk, so that the request asks for a range.
// Rules: every download ends (no step waits forever) with exactly one outcome (finished, or
// unpacked, or failed) and nothing after it; a package download never grows past what its header
// allows.
#include "FuzzSupport.h"

#include "common/AppDirectory.h"
#include "net/PsUpdateDownloader.h"
#include "net/PsynfileDownLoader.h"
#include "net/commonFileDownloader.h"
#include "package/PackageFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

const char kTarget[] = "download_reply_fuzzer";

// Answers every connection with the current response once its request has arrived, then closes.
class OneShotServer : public QObject
{
public:
    OneShotServer()
    {
        if (!m_server.listen(QHostAddress::LocalHost))
            FuzzSupport::fail(kTarget, QStringLiteral("cannot listen"));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n") || m_answered)
                        return;
                    m_answered = true;
                    socket->write(response);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    void reset()
    {
        m_request.clear();
        m_answered = false;
    }

    QByteArray response;

private:
    QTcpServer m_server;
    QByteArray m_request;
    bool m_answered = false;
};

struct Outcomes {
    int finished = 0;
    int failed = 0;
    int unpacked = 0;
};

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
    static OneShotServer server;
    const QString app = FuzzSupport::scratchAppDirectory();
    FuzzSupport::emptyFolder(app);
    server.reset();
    server.response = FuzzSupport::bytes(data + 1, size - 1);
    const int kind = data[0] % 3;
    const bool resume = data[0] & 4;
    const QString url = server.url(QStringLiteral("/files/p.pkg"));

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
    downloader->setStallTimeout(300);
    const QString output = downloader->outputPath();
    downloader->start();

    const auto ended = [&] { return outcomes.failed + (kind == 0 ? outcomes.finished : outcomes.unpacked) > 0; };
    QElapsedTimer timer;
    timer.start();
    while (!ended() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!ended())
        FuzzSupport::fail(kTarget, QStringLiteral("the download never ended"), server.response);
    // Whatever is still queued runs now: nothing may follow the outcome.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 20)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const int outcomeCount = outcomes.failed + (kind == 0 ? outcomes.finished : outcomes.unpacked);
    if (outcomeCount != 1)
        FuzzSupport::fail(kTarget, QStringLiteral("%1 outcomes (finished %2, unpacked %3, failed %4)")
                                       .arg(outcomeCount)
                                       .arg(outcomes.finished)
                                       .arg(outcomes.unpacked)
                                       .arg(outcomes.failed),
                          server.response);
    if (kind != 0) {
        QFile file(output);
        if (file.open(QIODevice::ReadOnly)) {
            const qint64 limit = PackageFormat::maxContainerSizeFor(file.read(PackageFormat::HeaderSize));
            if (file.size() > limit)
                FuzzSupport::fail(kTarget, QStringLiteral("package file of %1 bytes, more than %2").arg(file.size()).arg(limit),
                                  server.response);
        }
    }
    delete downloader;
    return 0;
}
