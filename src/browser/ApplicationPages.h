#pragma once

#include <QString>
#include <QUrl>

// The application's own pages: files below the view/ folder of the application directory, once
// ".." and symbolic links are resolved. Only they may reach the native commands, and the pages
// may read local files only from there.
class ApplicationPages
{
public:
    // The view/ folder as it is when called (the application directory is known by then).
    ApplicationPages();

    bool contains(const QUrl &url) const;
    bool containsFile(const QString &path) const;

    // The address of a page a page names relative to the application directory
    // ("/view/testtool/index.html?tab=2"), or an empty address when it is not one of ours.
    QUrl pageUrl(const QString &relative) const;

private:
    QString m_viewFolder; // canonical, with a trailing "/"
};
