#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QObject>
#include <QVector>
#include <QWebSocket>

// A minimal client of the Chrome DevTools protocol: one page target, request/response by id, and
// the events the target sends (after their domain was enabled), kept in arrival order.
class DevToolsClient : public QObject
{
    Q_OBJECT
public:
    struct Target {
        QString url;       // the page's address
        QString socketUrl; // where a client connects to it
    };
    // The pages at a DevTools endpoint ("127.0.0.1:PORT"); empty when nothing answers.
    static QVector<Target> pageTargets(const QString &endpoint);

    bool open(const QUrl &webSocketUrl, int timeoutMs);
    // Sends a method call and waits for its result; an empty object on time-out.
    QJsonObject call(const QString &method, const QJsonObject &params, int timeoutMs);
    // Evaluates JavaScript in the page; promises are awaited. Null on error or time-out.
    QJsonValue evaluate(const QString &expression, int timeoutMs);
    // The parameters of every event of that method received so far, oldest first.
    QJsonArray events(const QString &method) const;

private:
    QWebSocket m_socket;
    int m_nextId = 1;
    QMap<int, QJsonObject> m_results;
    QMap<QString, QJsonArray> m_events;
};
