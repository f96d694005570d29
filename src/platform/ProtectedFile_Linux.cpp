/*
 * Judges a file by its own metadata, using lstat so that a symbolic link fails as not a regular
 * file rather than being judged by its target; then checks the owner and the write bits.
 */
#include "platform/ProtectedFile.h"

#include <QFile>

#include <sys/stat.h>

namespace ProtectedFile {

bool isProtected(const QString &path, const QString &installFolder, QString *why)
{
    struct stat file {};
    if (::lstat(QFile::encodeName(path).constData(), &file) != 0) {
        *why = QStringLiteral("cannot be examined");
        return false;
    }
    if (!S_ISREG(file.st_mode)) {
        *why = QStringLiteral("not a regular file");
        return false;
    }
    struct stat folder {};
    // stat follows links for the folder; if the folder cannot be examined, only a file owned by
    // uid 0 passes.
    const bool folderKnown = ::stat(QFile::encodeName(installFolder).constData(), &folder) == 0;
    if (file.st_uid != 0 && (!folderKnown || file.st_uid != folder.st_uid)) {
        *why = QStringLiteral("owned by user %1, neither the administrator nor the installation's owner")
                   .arg(file.st_uid);
        return false;
    }
    // Example: mode 0644 passes, while 0664 or 0646 fails here.
    if (file.st_mode & (S_IWGRP | S_IWOTH)) {
        *why = QStringLiteral("writable by others than its owner");
        return false;
    }
    return true;
}

} // namespace ProtectedFile
