/*
 * Accepts TCP connections, wraps each in an HttpConnection, and answers each parsed request after
 * logging it. The handler tries the sync copy paths, the described routes, files below "/files/",
 * sync copy files, and then 404, in that order. The description's faults combined with the
 * command-line ones apply to every answer, and a route's own faults are combined on top for that
 * route. API replies are compact JSON with "${base}" replaced by the listening address. File
 * answers are a slice of a file on disk, with a single byte range honoured.
 */
#include "VendorServer.h"

#include "HttpConnection.h"
#include "package/PackageSignature.h"
#include "Multipart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>

namespace {

const QString kFilesPrefix = QStringLiteral("/files/");

HttpResponse textResponse(int status, const QByteArray &body, const QByteArray &type = "text/plain")
{
    HttpResponse response;
    response.status = status;
    response.body = body;
    response.addHeader("Content-Type", type);
    return response;
}

} // namespace

VendorServer::VendorServer(const ServerDescription &description, const Faults &commandLineFaults, RequestLog *log,
                           QObject *parent)
    : QTcpServer(parent)
    , m_description(description)
    , m_faults(description.faults.mergedWith(commandLineFaults))
    , m_log(log)
{
    // Without a sync copy folder, the sync paths fall through to routes or 404 like any other
    // path.
    if (!description.syncCopyDir.isEmpty())
        m_syncCopy = std::make_unique<SyncCopy>(description.syncCopyDir, description.uploadSigningSeed);
}

void VendorServer::incomingConnection(qintptr socketDescriptor)
{
    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        // Nothing else holds the socket yet, so on failure it is deleted here.
        delete socket;
        return;
    }
    auto *connection = new HttpConnection(socket, this);
    connect(connection, &HttpConnection::requestReceived, this, &VendorServer::handle);
}

QByteArray VendorServer::baseUrl() const
{
    // This is always the loopback address, with the port actually bound, so it stays right with
    // --port 0.
    return "http://127.0.0.1:" + QByteArray::number(serverPort());
}

void VendorServer::handle(HttpConnection *connection, const HttpRequest &request)
{
    // main always passes a log, and one that was never opened ignores writes.
    m_log->write(request);
    const ServerDescription::Route *route = m_description.route(request.path);
    QJsonObject syncReply;
    // The sync copy is asked first, so it takes a path even when the description also has a route
    // for it.
    if (m_syncCopy && m_syncCopy->answer(request, &syncReply)) {
        connection->respond(apiResponse(syncReply, request, m_faults), m_faults);
    } else if (route) {
        const Faults faults = m_faults.mergedWith(route->faults);
        // The upload is stored before the reply is chosen.
        saveUpload(*route, request);
        const QJsonValue reply = m_description.replyFor(*route, QUrlQuery(QString::fromLatin1(request.rawQuery)));
        connection->respond(apiResponse(reply, request, faults), faults);
    } else if (request.path.startsWith(kFilesPrefix)) {
        // For example, "/files/a/b.zip" becomes "a/b.zip" below filesDir.
        connection->respond(fileResponse(m_description.filesDir, request.path.mid(kFilesPrefix.size()), request,
                                         m_faults), m_faults);
    } else if (m_syncCopy && request.path.startsWith(SyncCopy::kFilesPrefix)) {
        connection->respond(fileResponse(m_description.syncCopyDir,
                                         request.path.mid(SyncCopy::kFilesPrefix.size()), request, m_faults),
                            m_faults);
    } else {
        // A status fault replaces the 404 status but keeps the "not found" body.
        connection->respond(textResponse(m_faults.status ? m_faults.status : 404, "not found"), m_faults);
    }
}

HttpResponse VendorServer::apiResponse(const QJsonValue &reply, const HttpRequest &request, const Faults &faults) const
{
    // A reply that is not an object, including a route with no reply at all, gives toArray's empty
    // array, so the body is "[]".
    QByteArray body = reply.isObject() ? QJsonDocument(reply.toObject()).toJson(QJsonDocument::Compact)
                                       : QJsonDocument(reply.toArray()).toJson(QJsonDocument::Compact);
    body.replace("${base}", baseUrl());
    if (faults.badJson)
        body = "<html><body>Service temporarily unavailable</body></html>";
    HttpResponse response = textResponse(faults.status ? faults.status : 200, body,
                                         faults.badJson ? "text/html" : "application/json; charset=utf-8");
    // HEAD keeps the body here, so the connection can send the headers GET would get without
    // sending the body.
    response.headOnly = request.method == "HEAD";
    return response;
}

HttpResponse VendorServer::fileResponse(const QString &root, const QString &relative, const HttpRequest &request,
                                        const Faults &faults) const
{
    const QString path = QDir(root).filePath(relative);
    // A ".." component anywhere, an empty root, or a path that is not a regular file all answer
    // not found.
    if (root.isEmpty() || relative.split(QLatin1Char('/')).contains(QStringLiteral(".."))
        || !QFileInfo(path).isFile())
        return textResponse(faults.status ? faults.status : 404, "not found");
    // With a status fault, an existing file answers a short "fault" text instead of its content.
    if (faults.status)
        return textResponse(faults.status, "fault");

    const qint64 size = QFileInfo(path).size();
    HttpResponse response;
    response.filePath = path;
    response.fileLength = size;
    response.headOnly = request.method == "HEAD";
    // By extension, so that a test page served from here opens as a page (packages stay octet-stream).
    response.addHeader("Content-Type", QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1());
    response.addHeader("Accept-Ranges", "bytes");

    // Only a single "bytes=first-[last]" range matches. Suffix ranges such as "bytes=-500" and
    // lists of ranges get the whole file with 200.
    static const QRegularExpression rangePattern(QStringLiteral("^bytes=(\\d+)-(\\d*)$"));
    const QRegularExpressionMatch range = rangePattern.match(QString::fromLatin1(request.header("Range")).trimmed());
    if (!range.hasMatch() || faults.ignoreRange)
        return response;
    const qint64 first = range.captured(1).toLongLong();
    if (first >= size) {
        HttpResponse unsatisfiable = textResponse(416, "range not satisfiable");
        unsatisfiable.addHeader("Content-Range", "bytes */" + QByteArray::number(size));
        return unsatisfiable;
    }
    // For a 1000-byte file, "bytes=200-" gives last 999 and length 800, answered with "bytes
    // 200-999/1000". A last value such as 5000 is clamped to 999.
    const qint64 last = range.captured(2).isEmpty() ? size - 1 : qMin(size - 1, range.captured(2).toLongLong());
    response.status = 206;
    response.fileOffset = first;
    response.fileLength = last - first + 1;
    response.addHeader("Content-Range", "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last)
                                                  + '/' + QByteArray::number(size));
    return response;
}

void VendorServer::saveUpload(const ServerDescription::Route &route, const HttpRequest &request) const
{
    // Nothing is stored when the route names no target or no files folder is set.
    if (route.saveUploadAs.isEmpty() || m_description.filesDir.isEmpty())
        return;
    QByteArray content = multipartField(request, "file");
    if (content.isEmpty())
        return;
    if (!m_description.uploadSigningSeed.isEmpty())
        PackageSignature::sign(&content, m_description.uploadSigningSeed);
    const QString target = QDir(m_description.filesDir).filePath(route.saveUploadAs);
    // saveUploadAs may name subfolders, and these are created as needed. A file that cannot be
    // opened is skipped without error, and the reply is sent anyway.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile out(target);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(content);
}
