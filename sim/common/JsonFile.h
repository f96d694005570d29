#pragma once

#include <QJsonObject>
#include <QString>

// Reads a simulator's description file: a JSON object. On failure *error says which file and why.
bool readJsonObjectFile(const QString &path, QJsonObject *object, QString *error);
