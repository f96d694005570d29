#pragma once

#include <QByteArray>
#include <QString>

// Every file the program rewrites goes through here: the bytes land in a temporary file in the
// same folder that is renamed over the old file, so a crash, a kill or a full disk never leaves
// a truncated file behind. Returns false (and leaves the old file untouched) on any failure.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);
