/*
 * Talks to the DevTools protocol of the program's browser. pageTargets lists the page targets from
 * the HTTP /json/list endpoint, and open connects a WebSocket to one target's debugger URL. call
 * sends a command with a fresh id and waits for the reply with that id; evaluate is call on
 * Runtime.evaluate. Incoming messages are sorted into replies by id and into events by method
 * name, and events() reads the latter. open must succeed before call, evaluate or events return
 * anything.
 */
#include "DevToolsClient.h"

#include "E2eApp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

// Uses a manager local to this call; on timeout or any network error the body is empty, and the
// reply is aborted and freed either way.
QByteArray httpGet(const QUrl &url, int timeoutMs)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    E2eApp::waitUntil([reply] { return reply->isFinished(); }, timeoutMs);
    const QByteArray body = reply->isFinished() && reply->error() == QNetworkReply::NoError ? reply->readAll()
                                                                                            : QByteArray();
    reply->abort();
    reply->deleteLater();
    return body;
}

} // namespace

QVector<DevToolsClient::Target> DevToolsClient::pageTargets(const QString &endpoint)
{
    QVector<Target> pages;
    // An empty or non-JSON body gives an empty array, so no pages.
    const QJsonArray targets =
        QJsonDocument::fromJson(httpGet(QUrl(QStringLiteral("http://%1/json/list").arg(endpoint)), 2000)).array();
    for (const QJsonValue &target : targets) {
        const QJsonObject object = target.toObject();
        if (object.value(QStringLiteral("type")).toString() == QLatin1String("page"))
            pages.append({object.value(QStringLiteral("url")).toString(),
                          object.value(QStringLiteral("webSocketDebuggerUrl")).toString()});
    }
    return pages;
}

bool DevToolsClient::open(const QUrl &webSocketUrl, int timeoutMs)
{
    connect(&m_socket, &QWebSocket::textMessageReceived, this, [this](const QString &message) {
        const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
        // Replies carry an id; events carry a method and are kept per method in arrival order.
        if (object.contains(QStringLiteral("id")))
            m_results.insert(object.value(QStringLiteral("id")).toInt(), object);
        else if (object.contains(QStringLiteral("method")))
            m_events[object.value(QStringLiteral("method")).toString()].append(object.value(QStringLiteral("params")));
    });
    m_socket.open(webSocketUrl);
    return E2eApp::waitUntil([this] { return m_socket.state() == QAbstractSocket::ConnectedState; },
                             timeoutMs);
}

QJsonValue DevToolsClient::evaluate(const QString &expression, int timeoutMs)
{
    // awaitPromise and returnByValue make a promise resolve first and return the result as plain
    // JSON.
    const QJsonObject response = call(QStringLiteral("Runtime.evaluate"),
                                      {{QStringLiteral("expression"), expression},
                                       {QStringLiteral("awaitPromise"), true},
                                       {QStringLiteral("returnByValue"), true}},
                                      timeoutMs);
    // The value sits at result.result.value; on timeout or a missing value the result is an
    // undefined QJsonValue.
    return response.value(QStringLiteral("result")).toObject().value(QStringLiteral("result")).toObject()
        .value(QStringLiteral("value"));
}

QJsonArray DevToolsClient::events(const QString &method) const
{
    return m_events.value(method);
}

QJsonObject DevToolsClient::call(const QString &method, const QJsonObject &params, int timeoutMs)
{
    // Ids rise by one per call, so each reply matches exactly one request.
    const int id = m_nextId++;
    QJsonObject message{{QStringLiteral("id"), id}, {QStringLiteral("method"), method},
                        {QStringLiteral("params"), params}};
    m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    // On timeout an empty object is returned, and a reply arriving later stays in m_results.
    if (!E2eApp::waitUntil([this, id] { return m_results.contains(id); }, timeoutMs))
        return {};
    // take removes the reply, so each id is returned once.
    return m_results.take(id);
}
