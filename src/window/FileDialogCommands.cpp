/*
 * Opens file dialogs for the page without blocking and answers its query with the chosen path once
 * the dialog closes. Each command fills a Dialog description and ask builds the window from it, so
 * the save, open and bare open dialogs differ only in mode, caption, start folder, filter and
 * cancel answer.
 */
#include "window/FileDialogCommands.h"

#include "common/UserPickedFiles.h"

#include <QDir>

namespace {

// Where the profile dialogs start; the home folder when it has no Documents folder (a folder that is
// not there would turn up as a file name in the dialog).
QString documentsFolder()
{
    const QString documents = QDir::homePath() + QStringLiteral("/Documents");
    return QDir(documents).exists() ? documents : QDir::homePath();
}

QString profileFilter()
{
    return QString::fromUtf8("pfd文件(*.pfd)");
}

QString notSelected()
{
    return QStringLiteral("doesn't select file");
}

} // namespace

void FileDialogCommands::saveFileDialog(const CommandArgs &, const CallbackPtr &callback)
{
    ask({QFileDialog::AcceptSave, QString::fromUtf8("保存为"), documentsFolder(), profileFilter(), notSelected()},
        callback);
}

void FileDialogCommands::openFileDialog(const CommandArgs &, const CallbackPtr &callback)
{
    ask({QFileDialog::AcceptOpen, QString::fromUtf8("打开"), documentsFolder(), profileFilter(), notSelected()},
        callback);
}

void FileDialogCommands::openFileDialogEx(const CommandArgs &, const CallbackPtr &callback)
{
    ask({QFileDialog::AcceptOpen, QString::fromUtf8("打开"), QString(), QString(), QString()}, callback);
}

void FileDialogCommands::ask(const Dialog &wanted, const CallbackPtr &callback)
{
    auto *dialog = new QFileDialog(&m_parent, wanted.caption, wanted.folder, wanted.filter);
    // The dialog deletes itself on close; giving it as the connection's context means the finished
    // handler goes with it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(wanted.mode);
    // Save accepts a name that does not exist yet; open accepts only an existing file.
    dialog->setFileMode(wanted.mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QString cancelled = wanted.cancelled;
    QObject::connect(dialog, &QFileDialog::finished, dialog, [this, dialog, callback, cancelled](int result) {
        // A rejected dialog, or an accepted one with nothing chosen, yields an empty path and
        // falls to the cancel branch.
        const QString path = result == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
        if (!path.isEmpty()) {
            m_picked.remember(path);
            replySuccess(callback, path);
        } else if (!cancelled.isEmpty()) {
            // Code 0 with the Dialog's cancel text; with that text empty nothing is sent, so the
            // query stays open.
            replyFailure(callback, 0, cancelled);
        }
    });
    dialog->open();
}
