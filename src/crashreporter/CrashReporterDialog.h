#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Tells the user that the client stopped, shows where the crash dump was written, and offers to
// start the client again or to open the dump's folder.
class CrashReporterDialog : public QDialog
{
    Q_OBJECT
public:
    CrashReporterDialog(const QString &dumpPath, const QString &clientProgram, QWidget *parent = nullptr);

    QPushButton *restartButton() const { return m_restart; }
    QPushButton *openFolderButton() const { return m_openFolder; }
    QString message() const;

private:
    void restartClient();
    void openFolder();

    QString m_dumpPath;
    QString m_clientProgram;
    QLabel *m_message = nullptr;
    QPushButton *m_restart = nullptr;
    QPushButton *m_openFolder = nullptr;
};
