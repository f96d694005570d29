/*
 * Brings a per-user application directory up to the shipped version. A stamp file records the
 * version last copied; when it differs, the view folder is copied over the user's and Resources is
 * copied without touching files that already exist. choose decides whether this is needed at all:
 * only a client running from the installed program folder gets the per-user directory, and if
 * preparing it fails it falls back to the program folder with an error line.
 */
#include "app/UserAppDirectory.h"

#include "common/AtomicFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

namespace {

const char kStampName[] = ".shipped-version";

enum class Existing { Replace, Keep };

// Copies every file below shipped/folder to user/folder, creating folders as needed. Files the
// user's copy has beyond the shipped ones stay.
bool copyTree(const QString &shipped, const QString &user, const QString &folder, Existing existing,
              QString *error)
{
    const QDir source(shipped + QLatin1Char('/') + folder);
    QDirIterator files(source.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString from = files.next();
        // Keeps the path below the folder: shipped "/p/view/a/b.html" becomes user +
        // "/view/a/b.html".
        const QString to = user + QLatin1Char('/') + folder + QLatin1Char('/') + source.relativeFilePath(from);
        if (existing == Existing::Keep && QFile::exists(to))
            continue;
        QFile in(from);
        if (!in.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("%1: %2").arg(from, in.errorString());
            return false;
        }
        // Made for each file because the subfolders of a newly shipped tree do not exist yet in
        // the user copy.
        if (!QDir().mkpath(QFileInfo(to).path())) {
            *error = QStringLiteral("%1: the folder cannot be made").arg(QFileInfo(to).path());
            return false;
        }
        if (!writeFileAtomically(to, in.readAll(), error))
            return false;
    }
    return true;
}

QString stampText(const QString &userDirectory)
{
    QFile stamp(userDirectory + QLatin1Char('/') + QLatin1String(kStampName));
    return stamp.open(QIODevice::ReadOnly) ? QString::fromUtf8(stamp.readAll()) : QString();
}

} // namespace

namespace UserAppDirectory {

bool prepare(const QString &shippedDirectory, const QString &userDirectory, const QString &version,
             QString *error)
{
    if (!QDir().mkpath(userDirectory)) {
        *error = QStringLiteral("%1: the folder cannot be made").arg(userDirectory);
        return false;
    }
    // A missing stamp reads as an empty string. The stamp is written only after both copies
    // succeed, so an interrupted preparation is redone on the next start.
    if (stampText(userDirectory) == version)
        return true;
    return copyTree(shippedDirectory, userDirectory, QStringLiteral("view"), Existing::Replace, error)
           && copyTree(shippedDirectory, userDirectory, QStringLiteral("Resources"), Existing::Keep, error)
           && writeFileAtomically(userDirectory + QLatin1Char('/') + QLatin1String(kStampName), version.toUtf8(),
                                  error);
}

Choice choose(const QString &programDirectory)
{
    const QString installed = QDir(QStringLiteral(VELMORA_INSTALLED_PROGRAM_DIR)).canonicalPath();
    // canonicalPath is empty when the installed folder does not exist, so such a build always runs
    // from its own folder with no log line.
    if (installed.isEmpty() || QDir(programDirectory).canonicalPath() != installed)
        return {programDirectory, QString()};

    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                         + QStringLiteral("/velmora");
    QString error;
    if (!prepare(programDirectory, user, QStringLiteral(VELMORA_VERSION), &error)) {
        return {programDirectory,
                QStringLiteral("Application Error: application directory %1 could not be prepared (%2); "
                               "settings and downloads cannot be saved")
                    .arg(user, error)};
    }
    return {user,
            QStringLiteral("Application Info: application directory %1 (program in %2)").arg(user, programDirectory)};
}

} // namespace UserAppDirectory
