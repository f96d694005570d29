#include "ServerDescription.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

bool ServerDescription::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject()) {
        *error = QStringLiteral("%1 is not a JSON object: %2").arg(path, parseError.errorString());
        return false;
    }
    const QJsonObject root = doc.object();
    const QString files = root.value(QStringLiteral("filesDir")).toString();
    if (!files.isEmpty())
        filesDir = QFileInfo(path).dir().absoluteFilePath(files);
    faults = Faults::fromJson(root.value(QStringLiteral("faults")).toObject());

    const QJsonObject routes = root.value(QStringLiteral("routes")).toObject();
    for (auto it = routes.begin(); it != routes.end(); ++it) {
        const QJsonObject object = it.value().toObject();
        Route route;
        route.reply = object.value(QStringLiteral("reply"));
        route.faults = Faults::fromJson(object.value(QStringLiteral("faults")).toObject());
        route.saveUploadAs = object.value(QStringLiteral("saveUploadAs")).toString();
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
        for (auto it = c.query.cbegin(); it != c.query.cend() && matches; ++it)
            matches = query.queryItemValue(it.key(), QUrl::FullyDecoded) == it.value();
        if (matches)
            return c.reply;
    }
    return route.reply;
}
