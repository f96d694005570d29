#pragma once

#include <QString>

class UserPickedFiles;

// Paths a page names are untrusted. A page path is relative to the application directory; once
// "..", "." and symbolic links are resolved it must still lie inside that directory.
namespace PagePaths {

// The full path below the application directory, or empty text when the path leaves it.
QString insideAppDirectory(const QString &pagePath);

// A file the page names as it stands (the export and import files of the profile commands): one
// the user picked in a file dialog of this run, or an absolute path inside the application
// directory. A relative path is taken below the application directory. Empty when refused.
QString exportFile(const QString &pagePath, const UserPickedFiles &picked);

} // namespace PagePaths
