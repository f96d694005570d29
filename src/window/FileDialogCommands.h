#pragma once

#include <QFileDialog>

#include "common/CommandArgs.h"

class UserPickedFiles;
class QWidget;

// The page's file dialogs. Each is modal to the main window but nests no event loop: it opens, the
// command returns, and the answer follows when the dialog closes. A picked path is remembered as
// one the user chose, which export and import may then use.
class FileDialogCommands
{
public:
    FileDialogCommands(QWidget &parent, UserPickedFiles &picked) : m_parent(parent), m_picked(picked) {}

    void saveFileDialog(const CommandArgs &args, const CallbackPtr &callback);
    void openFileDialog(const CommandArgs &args, const CallbackPtr &callback);
    // No start folder, no filter; a cancelled dialog is not answered.
    void openFileDialogEx(const CommandArgs &args, const CallbackPtr &callback);

private:
    struct Dialog {
        QFileDialog::AcceptMode mode;
        QString caption;
        QString folder;
        QString filter;
        QString cancelled; // the failure answer to a cancelled dialog; empty: no answer
    };
    void ask(const Dialog &dialog, const CallbackPtr &callback);

    QWidget &m_parent;
    UserPickedFiles &m_picked;
};
