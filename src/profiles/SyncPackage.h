#pragma once

#include <QByteArray>
#include <QStringList>

// The sync package of a list of files: a package container holding each file under its path as
// given (relative to the application directory). Equal files give equal bytes, so the package's
// MD5 tells whether anything changed.
namespace SyncPackage {

// False when the list is empty, a path leaves the application directory, a file cannot be read,
// or the package fails its own read-back check.
bool build(const QStringList &paths, QByteArray *package);

} // namespace SyncPackage
