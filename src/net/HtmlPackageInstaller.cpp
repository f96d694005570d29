/*
 * Copies the page package unpacked in tupdates/html/ready into view/device/. start resets the
 * state and runs plan, which walks the package breadth-first, lists file pairs in m_files and
 * creates the folders. copyNext then copies from m_next onwards, and m_next and m_attempts keep
 * its place across timer retries. Every finish goes through end, which clears m_running and emits
 * finished; every case except the missing package first clears the ready folder.
 */
#include "net/HtmlPackageInstaller.h"

#include "common/AppDirectory.h"
#include "common/AtomicFile.h"
#include "common/ContainedPath.h"
#include "common/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QQueue>

namespace {

const char *const kSource = "updatesystem";

QString readyFolder()
{
    return AppDirectory::filePath(QStringLiteral("tupdates/html/ready"));
}

QString destinationRoot()
{
    return AppDirectory::filePath(QStringLiteral("view/device/"));
}

} // namespace

// m_prompt starts as the message-box question; after each round of failed attempts it decides
// whether to keep trying.
HtmlPackageInstaller::HtmlPackageInstaller(QObject *parent) : QObject(parent), m_prompt(&HtmlPackageInstaller::askRetry)
{
    m_retry.setSingleShot(true);
    m_retry.setTimerType(Qt::PreciseTimer);
    m_retry.setInterval(RetryDelayMs);
    connect(&m_retry, &QTimer::timeout, this, &HtmlPackageInstaller::copyNext);
}

bool HtmlPackageInstaller::askRetry(const QString &destination)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Update error!"),
                    QStringLiteral("Failed to update qcef :(\n%1 is not accessible.").arg(destination),
                    QMessageBox::Retry | QMessageBox::Cancel);
    // True only when exec returns Retry; any other result gives up.
    return box.exec() == QMessageBox::Retry;
}

void HtmlPackageInstaller::start()
{
    // A call during an installation is ignored.
    if (m_running)
        return;
    m_running = true;
    m_files.clear();
    m_next = 0;
    m_attempts = 0;
    if (plan())
        copyNext();
}

// Lists the package breadth-first and creates its folders below view/device/. False when it
// ended the installation.
bool HtmlPackageInstaller::plan()
{
    const QString source = QDir::toNativeSeparators(readyFolder());
    const QString destination = QDir::toNativeSeparators(destinationRoot());
    VLOG(kSource, QStringLiteral("des path is %1").arg(destination));
    // A missing ready folder ends with false but clears nothing.
    if (!QFileInfo(source).isDir()) {
        // Nothing was unpacked: nothing to change.
        end(false);
        return false;
    }
    QDir().mkpath(destinationRoot());

    QStringList folders;
    QQueue<QString> pending;
    pending.enqueue(readyFolder());
    // first only picks the log line: the package root itself versus a folder below it.
    bool first = true;
    while (!pending.isEmpty()) {
        const QString folder = pending.dequeue();
        QDir dir(folder);
        // An unreadable folder anywhere aborts the whole installation before any file is copied.
        if (!dir.isReadable()) {
            VLOG(kSource, first ? QStringLiteral("Error: failed to find update files :(")
                                : QStringLiteral("Error: failed to find next update file :("));
            clear();
            end(false);
            return false;
        }
        first = false;
        const QFileInfoList entries =
            dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo &entry : entries) {
            // A package never holds links; one found here is not followed anywhere.
            if (entry.isSymLink())
                continue;
            // destinationRoot ends in '/', so the relative path appends directly: ready/js/a.js
            // becomes view/device/js/a.js.
            const QString relative = QDir(readyFolder()).relativeFilePath(entry.absoluteFilePath());
            const QString target = destinationRoot() + relative;
            // An entry whose target falls outside the page folder is skipped and logged; the rest
            // of the package still installs.
            if (!ContainedPath::isInside(destinationRoot(), target)) {
                VLOG(kSource, QStringLiteral("Error: '%1' would leave the page folder").arg(target));
                continue;
            }
            if (entry.isDir()) {
                VLOG(kSource, QStringLiteral("Parsing dir  in update tree.."));
                folders.append(target);
                pending.enqueue(entry.absoluteFilePath());
            } else {
                m_files.append({entry.absoluteFilePath(), target});
            }
        }
    }
    // Folders are created only after the whole walk and before any file is copied, so the folder
    // of every listed file exists by then.
    for (const QString &folder : qAsConst(folders)) {
        if (!QDir().mkpath(folder)) {
            VLOG(kSource, QStringLiteral("Error: failed to create folder '%1'").arg(QDir::toNativeSeparators(folder)));
            clear();
            end(false);
            return false;
        }
    }
    return true;
}

bool HtmlPackageInstaller::copyOne(const QString &source, const QString &destination) const
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Written beside the old file and renamed over it: a page file is never left half-written.
    return writeFileAtomically(destination, in.readAll());
}

void HtmlPackageInstaller::copyNext()
{
    while (m_next < m_files.size()) {
        const QPair<QString, QString> &file = m_files.at(m_next);
        if (copyOne(file.first, file.second)) {
            ++m_next;
            m_attempts = 0;
            continue;
        }
        // The first AttemptsPerRound - 1 failures of a file each wait one timer interval, after
        // which the timer calls copyNext again for the same file; the next failure asks instead.
        if (++m_attempts < AttemptsPerRound) {
            m_retry.start();
            return;
        }
        VLOG(kSource, QStringLiteral("Error: failed to copy, asking to retry.."));
        // After Retry the same file is tried at once, and a further failure starts a new round of
        // timed retries.
        m_attempts = 0;
        if (!m_prompt(QDir::toNativeSeparators(file.second))) {
            clear();
            end(false);
            return;
        }
    }
    VLOG(kSource, QStringLiteral("move html succeed! Clearing folder.."));
    clear();
    end(true);
}

void HtmlPackageInstaller::clear()
{
    QDir ready(readyFolder());
    ready.removeRecursively();
    if (ready.exists())
        VLOG(kSource, QStringLiteral("Error: failed to clear path! :("));
    // Empty folders only: downloads of other kinds may still be using theirs.
    QDir().rmdir(AppDirectory::filePath(QStringLiteral("tupdates/html")));
    // tupdates goes only if tupdates/html was removed and no other kind remains.
    QDir().rmdir(AppDirectory::filePath(QStringLiteral("tupdates")));
}

void HtmlPackageInstaller::end(bool installed)
{
    // Cleared before finished, so a receiver may call start again.
    m_running = false;
    emit finished(installed);
}
