/*
 * Prepares and starts the external updater for a client package unpacked into
 * tupdates/client/ready. checkReadyUpdater runs first: it installs the packaged updater beside the
 * executable or, when the program folder is not writable, leaves it in the ready folder and sets
 * the elevated-updater flag. launchUpdater later reads that flag to choose which copy to start and
 * whether to elevate it, so the two functions must agree on paths.
 */
#include "net/ClientUpdate.h"

#include "common/AppDirectory.h"
#include "common/AtomicFile.h"
#include "common/GlobalState.h"
#include "common/Log.h"
#include "platform/ProgramLauncher.h"
#include "profiles/ConfStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char *const kSource = "updatesystem";

QString readyFolder()
{
    return AppDirectory::filePath(QStringLiteral("tupdates/client/ready"));
}

void removeUpdates()
{
    QDir(AppDirectory::filePath(QStringLiteral("tupdates"))).removeRecursively();
}

// Logs the reason and returns false, so callers can end with return fail(...); removeUpdateFolder
// deletes all of tupdates, not only the ready folder.
bool fail(const QString &line, bool removeUpdateFolder)
{
    VLOG(kSource, line);
    if (removeUpdateFolder)
        removeUpdates();
    return false;
}

// The package's files carry no mode bits; the updater is a program.
void makeExecutable(const QString &path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

bool copyOver(const QString &source, const QString &target)
{
    QFile in(source);
    return in.open(QIODevice::ReadOnly) && writeFileAtomically(target, in.readAll());
}

} // namespace

namespace ClientUpdate {

QString updaterName()
{
    return QStringLiteral("Updater");
}

bool checkReadyUpdater()
{
    // A missing ready folder fails without deleting anything.
    if (!QFileInfo(readyFolder()).isDir())
        return fail(QStringLiteral("dir ready is not exists"), false);
    const QString packaged = readyFolder() + QLatin1Char('/') + updaterName();
    // A package without its own updater needs no preparation; the one already installed is used.
    if (!QFileInfo::exists(packaged))
        return true;
    const QString installed = AppDirectory::programFilePath(updaterName());
    if (!QFileInfo(AppDirectory::programPath()).isWritable()) {
        VLOG(kSource, QStringLiteral("dir is in write-protected dir"));
        makeExecutable(packaged);
        GlobalState::setElevatedUpdater(true);
        return true;
    }
    // Copy, then make executable, then delete the packaged file: the packaged copy is removed only
    // once the installed one is in place, and any failure here removes the whole update.
    if (!copyOver(packaged, installed))
        return fail(QStringLiteral("checkreadyupdate unknown error"), true);
    makeExecutable(installed);
    if (!QFile::remove(packaged))
        return fail(QStringLiteral("delete update.exe faild"), true);
    return true;
}

void recordVersion(ConfStore &conf, const QString &version)
{
    // A conf without a version entry is left untouched.
    if (!conf.getConfMap().contains(QStringLiteral("version")))
        return;
    conf.editConfText([&](pugi::xml_document &document) {
        document.child("root").child("client").attribute("version").set_value(version.toUtf8().constData());
    });
}

bool launchUpdater(ProgramLauncher &launcher)
{
    const bool elevated = GlobalState::elevatedUpdater();
    const QString program = QDir::toNativeSeparators(
        elevated ? readyFolder() + QLatin1Char('/') + updaterName() : AppDirectory::programFilePath(updaterName()));
    const QStringList arguments{QStringLiteral("-update")};
    // The updater replaces the installation: it works in the program directory.
    const QString workingDirectory = QDir::toNativeSeparators(AppDirectory::programPath());
    VLOG("application", QStringLiteral("Application Info: executing %1 %2").arg(program, arguments.join(QLatin1Char(' '))));
    QString error;
    if (launcher.start(program, arguments, workingDirectory, elevated, &error))
        return true;
    VLOG("application", QStringLiteral("Application Error: failed to execute %1, working directory: '%2', result: %3")
                            .arg(program, workingDirectory, error));
    // Only the ready folder goes; the rest of tupdates stays.
    QDir(readyFolder()).removeRecursively();
    return false;
}

} // namespace ClientUpdate
