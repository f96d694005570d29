#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Hand-made payloads and containers for the package tests, so that broken packages can be built
// that the writer would never produce.
namespace PackageBytes {

struct Entry {
    QString name;
    QByteArray data;
    qint64 declaredSize = -1; // -1: the data length
};

// The payload stream; a null version makes a sync payload.
QByteArray payload(const QString &version, const QList<Entry> &entries, qint64 declaredCount = -1);
// A container around the payload with a correct digest.
QByteArray container(const QByteArray &payload);
// Recomputes the digest after the container was edited.
void refreshDigest(QByteArray &container);

} // namespace PackageBytes
