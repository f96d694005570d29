#pragma once

#include <QString>

// Paths and names that come from outside (a server reply, a package) are used only when they stay
// inside the folder they are meant for.
namespace ContainedPath {

// One plain folder or file name: not empty, not "." or "..", no separator, no NUL, no drive.
bool isPlainName(const QString &name);

// True when `path` lies inside `root` (or is root itself) once "..", "." and the symbolic links
// of the parts that exist are resolved. `root` must exist.
bool isInside(const QString &root, const QString &path);

} // namespace ContainedPath
