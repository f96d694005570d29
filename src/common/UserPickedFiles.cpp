/*
 * Stores and looks up cleaned paths, so "a/./b" matches "a/b". An empty path is never stored or
 * found.
 */
#include "common/UserPickedFiles.h"

#include <QDir>

void UserPickedFiles::remember(const QString &path)
{
    if (!path.isEmpty())
        m_paths.insert(QDir::cleanPath(path));
}

bool UserPickedFiles::contains(const QString &path) const
{
    return !path.isEmpty() && m_paths.contains(QDir::cleanPath(path));
}
