#include "browser/ApplicationPages.h"

#include "common/AppDirectory.h"

#include <QFileInfo>

ApplicationPages::ApplicationPages()
{
    const QString canonical = QFileInfo(AppDirectory::filePath(QStringLiteral("view"))).canonicalFilePath();
    if (!canonical.isEmpty())
        m_viewFolder = canonical + QLatin1Char('/');
}

bool ApplicationPages::contains(const QUrl &url) const
{
    return url.isLocalFile() && containsFile(url.toLocalFile());
}

bool ApplicationPages::containsFile(const QString &path) const
{
    if (m_viewFolder.isEmpty())
        return false;
    // A file that does not exist cannot be one of ours (and canonicalFilePath() gives nothing).
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.startsWith(m_viewFolder);
}
