/*
 * Loads the JSON description into routes keyed by exact request path, plus folder paths and global
 * faults. load resolves the folders against the description's own folder. route looks a path up
 * without prefix matching. replyFor chooses the answer: matching cases first, then the route's
 * reply sequence, then its single reply.
 */
#include "ServerDescription.h"

#include "JsonFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

bool ServerDescription::load(const QString &path, QString *error)
{
    QJsonObject root;
    if (!readJsonObjectFile(path, &root, error))
        return false;
    const QString files = root.value(QStringLiteral("filesDir")).toString();
    // absoluteFilePath resolves a relative value against the description's folder and leaves an
    // absolute one unchanged.
    if (!files.isEmpty())
        filesDir = QFileInfo(path).dir().absoluteFilePath(files);
    const QString syncCopy = root.value(QStringLiteral("syncCopy")).toString();
    if (!syncCopy.isEmpty())
        syncCopyDir = QFileInfo(path).dir().absoluteFilePath(syncCopy);
    faults = Faults::fromJson(root.value(QStringLiteral("faults")).toObject());

    const QJsonObject routes = root.value(QStringLiteral("routes")).toObject();
    for (auto it = routes.begin(); it != routes.end(); ++it) {
        const QJsonObject object = it.value().toObject();
        Route route;
        route.reply = object.value(QStringLiteral("reply"));
        route.faults = Faults::fromJson(object.value(QStringLiteral("faults")).toObject());
        route.saveUploadAs = object.value(QStringLiteral("saveUploadAs")).toString();
        // The replies are kept in file order, and each route's repliesServed starts at 0.
        for (const QJsonValue &reply : object.value(QStringLiteral("replies")).toArray())
            route.replies.append(reply);
        const QJsonArray cases = object.value(QStringLiteral("cases")).toArray();
        for (const QJsonValue &value : cases) {
            const QJsonObject caseObject = value.toObject();
            Case c;
            const QJsonObject query = caseObject.value(QStringLiteral("query")).toObject();
            for (auto q = query.begin(); q != query.end(); ++q)
                c.query.insert(q.key(), q.value().toString());
            c.reply = caseObject.value(QStringLiteral("reply"));
            route.cases.append(c);
        }
        m_routes.insert(it.key(), route);
    }
    return true;
}

const ServerDescription::Route *ServerDescription::route(const QString &path) const
{
    const auto it = m_routes.constFind(path);
    return it == m_routes.constEnd() ? nullptr : &it.value();
}

QJsonValue ServerDescription::replyFor(const Route &route, const QUrlQuery &query) const
{
    for (const Case &c : route.cases) {
        bool matches = true;
        // Every listed variable must equal its value. A case with no variables matches any
        // request.
        for (auto it = c.query.cbegin(); it != c.query.cend() && matches; ++it)
            matches = query.queryItemValue(it.key(), QUrl::FullyDecoded) == it.value();
        if (matches)
            return c.reply;
    }
    if (!route.replies.isEmpty())
        return route.replies.at(qMin(route.repliesServed++, route.replies.size() - 1));
    return route.reply;
}
