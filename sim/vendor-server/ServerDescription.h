#pragma once

#include "Faults.h"

#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QUrlQuery>
#include <QVector>

// What the server answers: one route per API path, a folder of static files below "/files/",
// and faults that apply to every request (or to one route).
class ServerDescription
{
public:
    struct Case {
        QMap<QString, QString> query; // every listed variable must have this value
        QJsonValue reply;
    };
    struct Route {
        QJsonValue reply;     // answered when no case matches
        QVector<Case> cases;  // tried in order
        QVector<QJsonValue> replies; // when no case matches: one per request in turn, the last repeats
        mutable int repliesServed = 0;
        Faults faults;
        QString saveUploadAs; // a multipart "file" part is stored here, below the files folder
    };

    // Reads the JSON description; its "filesDir" is relative to the description's folder.
    bool load(const QString &path, QString *error);

    const Route *route(const QString &path) const;
    // The first matching case, else the next of the route's replies, else its reply.
    QJsonValue replyFor(const Route &route, const QUrlQuery &query) const;

    QString filesDir;
    QString syncCopyDir; // "syncCopy": the sync routes answer from the copy kept here (SyncCopy)
    Faults faults;
    // When set, uploads stored through saveUploadAs are signed with it (a private key's seed).
    QByteArray uploadSigningSeed;

private:
    QMap<QString, Route> m_routes;
};
