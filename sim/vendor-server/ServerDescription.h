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
        Faults faults;
        QString saveUploadAs; // a multipart "file" part is stored here, below the files folder
    };

    // Reads the JSON description; its "filesDir" is relative to the description's folder.
    bool load(const QString &path, QString *error);

    const Route *route(const QString &path) const;
    QJsonValue replyFor(const Route &route, const QUrlQuery &query) const;

    QString filesDir;
    Faults faults;
    // When set, uploads stored through saveUploadAs are signed with it (a private key's seed).
    QByteArray uploadSigningSeed;

private:
    QMap<QString, Route> m_routes;
};
