/*
 * Reads a whole file and accepts it only if it parses as a JSON object, setting *error to a
 * message naming the path otherwise.
 */
#include "JsonFile.h"

#include <QFile>
#include <QJsonDocument>

bool readJsonObjectFile(const QString &path, QJsonObject *object, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A valid document whose top level is an array is also rejected here; the parse error text is
    // then empty.
    if (!doc.isObject()) {
        *error = QStringLiteral("%1 is not a JSON object: %2").arg(path, parseError.errorString());
        return false;
    }
    *object = doc.object();
    return true;
}
