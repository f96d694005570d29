#include "net/RangedDownloader.h"

#include "common/Log.h"
#include "common/UrlFileName.h"
#include "package/PackageFormat.h"

#include <QFileInfo>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

namespace {

const char *const kSource = "updatesystem";
constexpr qint64 kResumeLimit = 2147483647;
constexpr int kStatusOk = 200;
constexpr int kStatusPartial = 206;
constexpr int kStatusRangeNotSatisfiable = 416;
constexpr int kChunkSize = 64 * 1024;

int httpStatus(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

RangedDownloader::RangedDownloader(QThread *thread, const QString &url, const QString &place, QObject *parent)
    : QObject(parent)
    , url(url)
    , place(place)
{
    manager.setParent(this);
    moveToThread(thread);
    connect(thread, &QThread::started, this, &RangedDownloader::start);
}

RangedDownloader::~RangedDownloader()
{
    delete reply;
    // The manager is a member; it must not be deleted a second time as a child.
    manager.setParent(nullptr);
}

QString RangedDownloader::fileNameFor(const QString &url, const QString &fallbackPrefix)
{
    const QString name = fileNameFromUrl(url);
    if (!name.isEmpty())
        return name;
    return QStringLiteral("%1-%2").arg(fallbackPrefix).arg(QRandomGenerator::global()->bounded(RAND_MAX));
}

void RangedDownloader::prepareOutput(const QString &path)
{
    output.setFileName(path);
    const QFileInfo info(path);
    qint64 resumeAt = 0;
    if (info.isFile() && info.size() < kResumeLimit) {
        resumeAt = info.size() - info.size() % PartSize;
        // Only whole parts are trusted: the tail of an interrupted part is cut away.
        if (resumeAt > 0 && resumeAt != info.size() && !output.resize(resumeAt))
            resumeAt = 0;
    }
    already = resumeAt;
    if (already == 0 && info.exists())
        QFile::remove(path);
    head.clear();
    if (already > 0 && output.open(QIODevice::ReadOnly)) {
        head = output.read(PackageFormat::HeaderSize);
        output.close();
    }
}

qint64 RangedDownloader::sizeLimit(const QByteArray &) const
{
    return -1;
}

bool RangedDownloader::withinLimit(qint64 size)
{
    const qint64 limit = sizeLimit(head);
    if (limit < 0 || size <= limit)
        return true;
    VLOG(kSource, QStringLiteral("Update Error: download of %1 bytes is larger than its package can be (%2 bytes), stopped")
                      .arg(size)
                      .arg(limit));
    if (QNetworkReply *dropped = reply) {
        // Cleared first: what the abort reports is of no interest any more.
        reply = nullptr;
        dropped->disconnect(this);
        dropped->abort();
        dropped->deleteLater();
    }
    output.close();
    failFatally();
    return false;
}

void RangedDownloader::keepHead(const char *data, qint64 size)
{
    const qint64 wanted = PackageFormat::HeaderSize - head.size();
    if (wanted > 0)
        head.append(data, static_cast<int>(qMin(wanted, size)));
}

void RangedDownloader::start()
{
    // A downloader that was refused a place for its file fails without asking the network.
    if (output.fileName().isEmpty()) {
        failFatally();
        return;
    }
    sendRequest();
}

void RangedDownloader::sendRequest()
{
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    replyStart = already;
    request.setRawHeader("Range", QByteArray("bytes=") + QByteArray::number(already) + "-");
    request.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, true);
    request.setTransferTimeout(stallTimeoutMs);
    if (reply)
        reply->deleteLater();
    replyBodyReceived = 0;
    reply = network->get(request);
    connect(reply, &QNetworkReply::downloadProgress, this, &RangedDownloader::partFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &RangedDownloader::partFailed);
    connect(reply, &QNetworkReply::metaDataChanged, this, &RangedDownloader::partMetaGot);
    connect(reply, &QNetworkReply::readyRead, this, &RangedDownloader::partArrived);
    connect(reply, &QNetworkReply::finished, this, &RangedDownloader::replyFinished);
}

void RangedDownloader::partMetaGot()
{
    if (!reply)
        return;
    static const QRegularExpression totalSize(QStringLiteral("/(\\d+)([^\\d]|$)"));
    const QList<QNetworkReply::RawHeaderPair> headers = reply->rawHeaderPairs();
    for (const QNetworkReply::RawHeaderPair &header : headers) {
        if (QString::fromUtf8(header.first).toLower() != QLatin1String("content-range"))
            continue;
        const QRegularExpressionMatch match = totalSize.match(QString::fromUtf8(header.second));
        if (match.hasMatch())
            full = match.captured(1).toLongLong();
    }
    // A server that announces more than the file may be is not listened to any further.
    withinLimit(full);
}

bool RangedDownloader::acceptStatus()
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.toInt();
    if (!status.isValid() || code == kStatusOk || code == kStatusPartial || code == kStatusRangeNotSatisfiable)
        return true;
    VLOG(kSource, QStringLiteral("Update Error:Bad HTTP status received in partFinished():%1").arg(code));
    reply->deleteLater();
    reply = nullptr;
    output.close();
    failFatally();
    return false;
}

bool RangedDownloader::appendArrived()
{
    if (!output.isOpen()) {
        // A server that ignores the range sends the whole file again: start the file over.
        if (already > 0 && httpStatus(reply) == kStatusOk) {
            output.remove();
            already = 0;
        }
        if (!output.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            VLOG(kSource, QStringLiteral("Update Error: Could not open output file '%1' for appending")
                              .arg(output.fileName()));
            reply->deleteLater();
            reply = nullptr;
            failFatally();
            return false;
        }
    }
    // Through one reused buffer: a fresh array per read would cost an allocation (and, for large
    // reads, fresh pages) for every piece of the body.
    if (chunk.isEmpty())
        chunk.resize(kChunkSize);
    qint64 got = 0;
    while ((got = reply->read(chunk.data(), chunk.size())) > 0) {
        keepHead(chunk.constData(), got);
        if (!withinLimit(already + got))
            return false;
        output.write(chunk.constData(), got);
        already += got;
        replyBodyReceived += got;
    }
    return true;
}

void RangedDownloader::partFinished(qint64 got, qint64 total)
{
    if (!reply || !acceptStatus())
        return;
    // The body of a 416 answer is the server's complaint, not file content: the error that
    // follows completes the download.
    if (httpStatus(reply) == kStatusRangeNotSatisfiable)
        return;
    if (already == 0 && full == 0)
        full = total;
    // The whole file, as far as this reply tells: where it started plus what it announces.
    const qint64 start = httpStatus(reply) == kStatusOk ? 0 : replyStart;
    if (total >= 0 && !withinLimit(start + total))
        return;
    VLOG(kSource, QStringLiteral("Update Info:part %1 of %2").arg(got).arg(total));
    emit finishPart(got, total);
    if (!appendArrived())
        return;
    // Without a length (total -1) the end of the reply, not a progress report, ends the download.
    if (total >= 0 && got >= total)
        finish();
}

void RangedDownloader::partFailed(QNetworkReply::NetworkError e)
{
    // Progress reports are throttled by the network layer, so the error can come before the
    // report of the bytes that arrived ahead of it: check the status and keep those bytes here.
    if (!reply || !acceptStatus())
        return;
    const int status = httpStatus(reply);
    if (status != kStatusRangeNotSatisfiable && reply->bytesAvailable() > 0 && !appendArrived())
        return;
    reply->deleteLater();
    reply = nullptr;
    if (status == kStatusRangeNotSatisfiable) {
        output.close();
        emit downLoadFinished();
        afterFinished();
        return;
    }
    output.close();
    VLOG(kSource, QStringLiteral("Update Error: failed to download part starting from %1, error %2").arg(already).arg(e));
    emit downLoadFailed();
}

void RangedDownloader::partArrived()
{
    // Bytes go to disk as they arrive: an aborted reply (a stall) drops what it still buffers.
    if (!reply || !acceptStatus() || httpStatus(reply) == kStatusRangeNotSatisfiable)
        return;
    appendArrived();
}

void RangedDownloader::replyFinished()
{
    if (!reply || reply->error() != QNetworkReply::NoError || !acceptStatus() || !appendArrived())
        return;
    // A connection closed early can end a reply without an error (seen under load): the file is
    // then incomplete, and kept for resuming like after any broken connection.
    if (bodyCutShort()) {
        partFailed(QNetworkReply::RemoteHostClosedError);
        return;
    }
    finish();
}

bool RangedDownloader::bodyCutShort() const
{
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    return announced.isValid() && replyBodyReceived < announced.toLongLong();
}

void RangedDownloader::finish()
{
    reply->deleteLater();
    reply = nullptr;
    output.close();
    emit downLoadFinished();
    afterFinished();
}
