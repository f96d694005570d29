/*
 * Compares the two paths first as text, then through the file system.
 */
#include "common/SameFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

bool isSameFile(const QString &first, const QString &second)
{
    if (QDir::cleanPath(first) == QDir::cleanPath(second))
        return true;
    // A missing file has an empty canonical path. The emptiness check keeps two different missing
    // paths from matching.
    const QString canonical = QFileInfo(first).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(second).canonicalFilePath();
}

bool isAmongFiles(const QString &file, const QStringList &paths)
{
    return std::any_of(paths.begin(), paths.end(), [&file](const QString &path) { return isSameFile(file, path); });
}
