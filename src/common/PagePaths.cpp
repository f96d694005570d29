#include "common/PagePaths.h"

#include "common/AppDirectory.h"
#include "common/UserPickedFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The canonical form of a path that may not exist yet: its deepest existing ancestor resolved
// (symbolic links included), with the rest appended. Empty when nothing of it exists, or when it
// runs through a link that points nowhere (it could point anywhere later).
QString resolved(const QString &cleanAbsolute)
{
    QString existing = cleanAbsolute;
    QString rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return QString();
        rest = existing.mid(slash) + rest;
        existing = existing.left(slash);
    }
    const QString canonical = QFileInfo(existing.isEmpty() ? QStringLiteral("/") : existing).canonicalFilePath();
    return canonical.isEmpty() ? QString() : QDir::cleanPath(canonical + rest);
}

bool isInside(const QString &path, const QString &folder)
{
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

// The clean absolute path when it lies inside the application directory, also once resolved.
QString checkedInside(const QString &cleanAbsolute)
{
    const QString appDirectory = QDir::cleanPath(AppDirectory::path());
    if (!isInside(cleanAbsolute, appDirectory))
        return QString();
    const QString realAppDirectory = QFileInfo(appDirectory).canonicalFilePath();
    return isInside(resolved(cleanAbsolute), realAppDirectory) ? cleanAbsolute : QString();
}

} // namespace

namespace PagePaths {

QString insideAppDirectory(const QString &pagePath)
{
    // Joined as the page means it: below the application directory, whatever it starts with.
    return checkedInside(QDir::cleanPath(AppDirectory::withSlash() + pagePath));
}

QString exportFile(const QString &pagePath, const UserPickedFiles &picked)
{
    if (picked.contains(pagePath))
        return QDir::cleanPath(pagePath);
    if (QDir::isAbsolutePath(pagePath))
        return checkedInside(QDir::cleanPath(pagePath));
    return insideAppDirectory(pagePath);
}

} // namespace PagePaths
