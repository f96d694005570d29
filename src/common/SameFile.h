#pragma once

#include <QString>
#include <QStringList>

// Whether two paths name the same file: equal once cleaned, or equal once symbolic links are
// resolved (for files that exist).
bool isSameFile(const QString &first, const QString &second);

// Whether any of the paths names that file.
bool isAmongFiles(const QString &file, const QStringList &paths);
