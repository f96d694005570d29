#pragma once

#include <QString>

// Whether a file can be changed only by an administrator or by whoever owns the installation.
// A setting that decides what the program trusts (the package key) must be no easier to change
// than the program itself.
namespace ProtectedFile {

// True when `path` is a regular file (not a link) owned by the administrator or by the owner of
// `installFolder`, and nobody else may write it. Otherwise false with the reason in *why.
bool isProtected(const QString &path, const QString &installFolder, QString *why);

} // namespace ProtectedFile
