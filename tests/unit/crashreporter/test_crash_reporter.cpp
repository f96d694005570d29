// The crash reporter's dialog: what it tells the user and what its buttons start.
#include "crashreporter/CrashReporterDialog.h"
#include "TestSuites.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void writeScript(const QString &path, const QByteArray &body)
{
    QFile file(path);
    // QVERIFY in a void helper only returns from the helper; the calling test continues.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

class CrashReporterTest : public QObject
{
    Q_OBJECT

private slots:
    void dumpWrittenOffersFolderAndRestart()
    {
        QTemporaryDir dir;
        const QString dump = dir.filePath(QStringLiteral("crash dumps/0a1b2c3d-0000-4000-8000-000000000000.dmp"));
        QVERIFY(QDir().mkpath(QFileInfo(dump).absolutePath()));
        QFile(dump).open(QIODevice::WriteOnly);
        const QString client = dir.filePath(QStringLiteral("Velclient"));
        // The restart button must run this client, which leaves a marker file.
        writeScript(client, "touch \"" + dir.filePath(QStringLiteral("restarted")).toUtf8() + "\"");
        // The desktop's opener, as QDesktopServices finds it.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
        // A fake opener placed first in PATH records the URL it was given, so no real desktop
        // program starts.
        writeScript(dir.filePath(QStringLiteral("bin/xdg-open")),
                    "echo \"$1\" > \"" + dir.filePath(QStringLiteral("opened")).toUtf8() + "\"");
        qputenv("PATH", dir.filePath(QStringLiteral("bin")).toUtf8() + ":" + qgetenv("PATH"));

        CrashReporterDialog dialog(dump, client);
        dialog.show();
        QVERIFY(dialog.message().contains(QStringLiteral("crash report was saved")));
        QLineEdit *path = dialog.findChild<QLineEdit *>();
        QVERIFY(path);
        QCOMPARE(path->text(), dump);

        QTest::mouseClick(dialog.openFolderButton(), Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(dir.filePath(QStringLiteral("opened"))));
        QFile opened(dir.filePath(QStringLiteral("opened")));
        QVERIFY(opened.open(QIODevice::ReadOnly));
        // The opened URL must point at the dump's folder, not at the dump file.
        QCOMPARE(QUrl(QString::fromUtf8(opened.readAll().trimmed())).toLocalFile(), QFileInfo(dump).absolutePath());

        QTest::mouseClick(dialog.restartButton(), Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(dir.filePath(QStringLiteral("restarted"))));
        // Restarting also closes the dialog as accepted.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void noDumpAndNoClient()
    {
        QTemporaryDir dir;
        // Neither the dump nor the client exists.
        CrashReporterDialog dialog(dir.filePath(QStringLiteral("missing.dmp")), dir.filePath(QStringLiteral("Velclient")));
        QCOMPARE(dialog.message(), QStringLiteral("No crash report could be saved."));
        // Without a dump there is no path field, and both buttons are disabled.
        QVERIFY(!dialog.findChild<QLineEdit *>());
        QVERIFY(!dialog.openFolderButton()->isEnabled());
        QVERIFY(!dialog.restartButton()->isEnabled());
    }
};

VEL_TEST_MAIN(CrashReporterTest, QApplication)
#include "test_crash_reporter.moc"
