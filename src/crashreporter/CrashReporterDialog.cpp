/*
 * Builds the crash notice, whose content depends on whether the dump file exists: the path box
 * appears and Open Folder is enabled only then. Restart is enabled only for an executable client
 * program. Restart starts the client detached and closes the dialog, or keeps the dialog open with
 * a new message when the start fails.
 */
#include "crashreporter/CrashReporterDialog.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

CrashReporterDialog::CrashReporterDialog(const QString &dumpPath, const QString &clientProgram, QWidget *parent)
    : QDialog(parent), m_dumpPath(dumpPath), m_clientProgram(clientProgram)
{
    setWindowTitle(tr("Velmora"));
    auto *layout = new QVBoxLayout(this);

    auto *heading = new QLabel(tr("<b>Velmora stopped unexpectedly.</b>"), this);
    layout->addWidget(heading);

    // An empty path, or one that is not a regular file, counts as no report.
    const bool dumpWritten = !dumpPath.isEmpty() && QFileInfo(dumpPath).isFile();
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->setText(dumpWritten ? tr("A crash report was saved. Sending it to support helps us find the cause:")
                                   : tr("No crash report could be saved."));
    layout->addWidget(m_message);

    if (dumpWritten) {
        // A read-only line edit lets the user select and copy the path, shown with the platform's
        // separators.
        auto *path = new QLineEdit(QDir::toNativeSeparators(dumpPath), this);
        path->setReadOnly(true);
        path->setMinimumWidth(420);
        layout->addWidget(path);
    }

    auto *buttons = new QDialogButtonBox(this);
    m_restart = buttons->addButton(tr("Restart Velmora"), QDialogButtonBox::AcceptRole);
    // An empty or missing program is not executable, so Restart stays disabled.
    m_restart->setEnabled(QFileInfo(clientProgram).isExecutable());
    m_openFolder = buttons->addButton(tr("Open Folder"), QDialogButtonBox::ActionRole);
    m_openFolder->setEnabled(dumpWritten);
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);

    connect(m_restart, &QPushButton::clicked, this, &CrashReporterDialog::restartClient);
    connect(m_openFolder, &QPushButton::clicked, this, &CrashReporterDialog::openFolder);
    // Only rejected is connected. The AcceptRole Restart button closes the dialog through
    // restartClient, and only after a successful start.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString CrashReporterDialog::message() const
{
    return m_message->text();
}

void CrashReporterDialog::restartClient()
{
    // Detached, so the client runs on after the reporter exits; no arguments are passed.
    if (QProcess::startDetached(m_clientProgram, {})) {
        accept();
        return;
    }
    m_message->setText(tr("Velmora could not be started again. Start it from the menu instead."));
}

void CrashReporterDialog::openFolder()
{
    // Opens the folder that holds the dump, not the dump file itself.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(m_dumpPath).absolutePath()));
}
