#include "common/ContainedPath.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The path with every existing leading part resolved through its symbolic links; the parts that
// do not exist yet are appended as they are (after "." and ".." were folded away).
QString resolved(const QString &path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString existing = clean;
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return clean;
        rest = existing.mid(slash) + rest;
        existing = existing.left(slash);
    }
    return QFileInfo(existing).canonicalFilePath() + rest;
}

} // namespace

namespace ContainedPath {

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0))
           && !name.contains(QLatin1Char(':'));
}

bool isInside(const QString &root, const QString &path)
{
    const QString base = QFileInfo(root).canonicalFilePath();
    if (base.isEmpty())
        return false;
    const QString target = resolved(path);
    return target == base || target.startsWith(base + QLatin1Char('/'));
}

} // namespace ContainedPath
