#pragma once

#include "HttpMessage.h"

#include <QJsonObject>
#include <QString>

// The vendor's copy of each device's synchronised files, kept in a folder so that it outlives the
// server: per device the package uploaded last and its revision (uploads counted from 1). The
// packages are served below kFilesPrefix.
//   check: no copy -> code 2 (upload); the same MD5 (of the copy with its reserved area, where a
//          signature goes, zeroed as the client's packages have it) -> code 0 (current); the client's revision is
//          the copy's -> code 2 (the client changed since); otherwise -> code 1 (download).
//   upload: the "file" part becomes the copy (signed when the server has a signing key), the
//           revision goes up by one -> code 0 with it.
//   down: the copy's revision and address -> code 0; no copy -> code 3.
class SyncCopy
{
public:
    static const QString kFilesPrefix; // the copies are served below this path

    explicit SyncCopy(const QString &folder, const QByteArray &signingSeed = QByteArray())
        : m_folder(folder), m_signingSeed(signingSeed) {}

    // True for the three sync API paths; *reply is then the answer.
    bool answer(const HttpRequest &request, QJsonObject *reply) const;

private:
    QJsonObject check(const QString &deviceId, const QString &md5, const QString &revision) const;
    QJsonObject upload(const QString &deviceId, QByteArray package) const;
    QJsonObject download(const QString &deviceId) const;
    QString deviceFolder(const QString &deviceId) const;
    static QString deviceKey(const QString &deviceId);
    int revision(const QString &deviceId) const;

    QString m_folder;
    QByteArray m_signingSeed;
};
