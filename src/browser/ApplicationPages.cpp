/*
 * Decides which local files count as application pages by comparing canonical paths with the
 * canonical view folder. Also builds page addresses from application-relative paths, carrying over
 * their query and fragment.
 */
#include "browser/ApplicationPages.h"

#include "common/AppDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

ApplicationPages::ApplicationPages()
{
    const QString canonical = QFileInfo(AppDirectory::filePath(QStringLiteral("view"))).canonicalFilePath();
    // The trailing slash keeps a sibling such as "view2/" from passing the prefix test. If view is
    // missing, the folder stays empty and nothing is accepted.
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

QUrl ApplicationPages::pageUrl(const QString &relative) const
{
    // The file part ends where the query or the fragment begins.
    const int end = relative.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    // With no "?" or "#", end is -1 and left(-1) keeps the whole text. For "/view/a.html?tab=2"
    // the file part is "/view/a.html" and the query is "tab=2". cleanPath folds ".." before the
    // check.
    const QString file = QDir::cleanPath(AppDirectory::withSlash() + relative.left(end));
    if (!containsFile(file))
        return QUrl();
    QUrl url = QUrl::fromLocalFile(file);
    if (end >= 0) {
        const QUrl rest(relative.mid(end), QUrl::TolerantMode);
        if (rest.hasQuery())
            url.setQuery(rest.query(QUrl::FullyEncoded), QUrl::TolerantMode);
        if (rest.hasFragment())
            url.setFragment(rest.fragment(QUrl::FullyEncoded), QUrl::TolerantMode);
    }
    return url;
}
