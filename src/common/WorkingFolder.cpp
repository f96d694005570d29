/*
 * Empties a working folder of the files directly in it while sparing one file.
 */
#include "common/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace WorkingFolder {

void clearFiles(const QString &folder, const QString &keep)
{
    QDir dir(folder);
    // mkpath(".") creates the folder itself, along with any missing parents.
    dir.mkpath(QStringLiteral("."));
    // Both sides are compared as absolute paths, so a relative `keep` still matches its entry.
    const QString kept = QFileInfo(keep).absoluteFilePath();
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : files) {
        if (file.absoluteFilePath() != kept)
            QFile::remove(file.absoluteFilePath());
    }
}

} // namespace WorkingFolder
