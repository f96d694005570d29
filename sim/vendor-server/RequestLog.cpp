/*
 * Appends each request as one compact JSON object on its own line, either to a file or to standard
 * output. Each line is flushed at once, so a test reading the log sees every request as soon as it
 * is handled.
 */
#include "RequestLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <cstdio>

bool RequestLog::open(const QString &path)
{
    // "-" wraps the process's standard output instead of opening a named file.
    if (path == QLatin1String("-"))
        return m_file.open(stdout, QIODevice::WriteOnly);
    m_file.setFileName(path);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void RequestLog::write(const HttpRequest &request)
{
    if (!m_file.isOpen())
        return;
    QJsonObject query;
    const QUrlQuery parsed(QString::fromLatin1(request.rawQuery));
    // Values are fully decoded. QJsonObject::insert replaces, so for a repeated variable the last
    // value wins.
    for (const auto &item : parsed.queryItems(QUrl::FullyDecoded))
        query.insert(item.first, item.second);
    QJsonObject headers;
    for (const auto &h : request.headers)
        headers.insert(QString::fromLatin1(h.first).toLower(), QString::fromLatin1(h.second));

    QJsonObject line;
    line.insert(QStringLiteral("method"), QString::fromLatin1(request.method));
    line.insert(QStringLiteral("target"), QString::fromLatin1(request.target));
    line.insert(QStringLiteral("path"), request.path);
    line.insert(QStringLiteral("rawQuery"), QString::fromLatin1(request.rawQuery));
    line.insert(QStringLiteral("query"), query);
    line.insert(QStringLiteral("headers"), headers);
    // The body is given both as UTF-8 text for reading and as base64, so binary uploads can be
    // compared byte for byte.
    line.insert(QStringLiteral("body"), QString::fromUtf8(request.body));
    line.insert(QStringLiteral("bodyBase64"), QString::fromLatin1(request.body.toBase64()));
    m_file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    m_file.flush();
}
