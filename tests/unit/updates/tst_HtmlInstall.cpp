// The HTML package goes from tupdates/html/ready into view/device/, folder by folder, and the
// ready folder is cleared afterwards, whatever happened.
#include "LogCapture.h"
#include "TestDirs.h"
#include "UpdateTestSuites.h"
#include "net/HtmlPackageInstaller.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Lays out a two-folder package in the ready folder: M600 with a page and a nested img/ file, K70
// with a page only. The tests therefore cover both a subfolder and more than one device folder.
void writeReadyPackage(const TempAppDir &dir)
{
    dir.write(QStringLiteral("tupdates/html/ready/M600/index.html"), "<p>new M600</p>");
    dir.write(QStringLiteral("tupdates/html/ready/M600/img/logo.gif"), "GIF89a");
    dir.write(QStringLiteral("tupdates/html/ready/K70/index.html"), "<p>new K70</p>");
}

} // namespace

class HtmlInstallTest : public QObject
{
    Q_OBJECT
private slots:
    // Files in the package overwrite their counterparts in view/device. Files found only in the
    // destination, like keep.js, are left alone. After success, the whole tupdates tree is
    // removed, not just ready.
    void installsOverThePageFilesAndClears()
    {
        TempAppDir dir;
        LogCapture log;
        writeReadyPackage(dir);
        dir.write(QStringLiteral("view/device/M600/index.html"), "<p>old M600</p>");
        dir.write(QStringLiteral("view/device/M600/keep.js"), "kept");
        HtmlPackageInstaller installer;
        // The prompt answers Cancel, but nothing here blocks a copy, so it should never be called.
        installer.setRetryPrompt([](const QString &) { return false; });
        QSignalSpy finished(&installer, &HtmlPackageInstaller::finished);
        installer.start();
        // QTRY_COMPARE keeps the event loop running while it polls, so the install may finish
        // asynchronously.
        QTRY_COMPARE(finished.size(), 1);
        // The first argument of finished is the success flag.
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QCOMPARE(dir.read(QStringLiteral("view/device/M600/index.html")), QByteArray("<p>new M600</p>"));
        QCOMPARE(dir.read(QStringLiteral("view/device/M600/img/logo.gif")), QByteArray("GIF89a"));
        QCOMPARE(dir.read(QStringLiteral("view/device/K70/index.html")), QByteArray("<p>new K70</p>"));
        QCOMPARE(dir.read(QStringLiteral("view/device/M600/keep.js")), QByteArray("kept"));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("tupdates"))));
        QVERIFY(log.contains(QStringLiteral("move html succeed! Clearing folder..")));
        // The message is matched character for character, including the double space where a
        // directory name would stand.
        QVERIFY(log.contains(QStringLiteral("Parsing dir  in update tree..")));
    }

    // With no ready folder, start() reports failure before it returns. No waiting is done here,
    // and the existing page is untouched.
    void nothingUnpackedChangesNothing()
    {
        TempAppDir dir;
        dir.write(QStringLiteral("view/device/M600/index.html"), "<p>old</p>");
        HtmlPackageInstaller installer;
        QSignalSpy finished(&installer, &HtmlPackageInstaller::finished);
        installer.start();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(dir.read(QStringLiteral("view/device/M600/index.html")), QByteArray("<p>old</p>"));
    }

    // Something stands in the way of one file (a folder where the file goes): the copy is tried
    // again every 100 ms and goes through once the way is free, without asking anybody.
    void lockedDestinationSucceedsOnRetry()
    {
        TempAppDir dir;
        writeReadyPackage(dir);
        // A directory with a child inside now sits where K70/index.html must be written, so that
        // copy keeps failing until the directory is removed.
        QDir().mkpath(dir.filePath(QStringLiteral("view/device/K70/index.html/busy")));
        HtmlPackageInstaller installer;
        int asked = 0;
        // The comma expression counts each call and still answers Cancel.
        installer.setRetryPrompt([&](const QString &) { return ++asked, false; });
        QSignalSpy finished(&installer, &HtmlPackageInstaller::finished);
        installer.start();
        // 450 ms is about four attempts at 100 ms, far short of the 30 that come before the
        // prompt. The installer must still be running, with finished not yet emitted.
        QTest::qWait(450);
        QCOMPARE(finished.size(), 0);
        QVERIFY(installer.isRunning());
        // Freeing the path lets the next timed attempt go through.
        QDir(dir.filePath(QStringLiteral("view/device/K70/index.html"))).removeRecursively();
        QVERIFY(finished.wait(2000));
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        // Success came inside the first round of attempts, so the user was never asked.
        QCOMPARE(asked, 0);
        QCOMPARE(dir.read(QStringLiteral("view/device/K70/index.html")), QByteArray("<p>new K70</p>"));
    }

    // After 30 attempts the user is asked; Retry gives another 30, Cancel gives up and clears.
    void userAskedAfterThirtyAttempts_data()
    {
        QTest::addColumn<bool>("freeAfterFirstQuestion");
        QTest::newRow("retry, then it works") << true;
        QTest::newRow("cancel") << false;
    }

    void userAskedAfterThirtyAttempts()
    {
        QFETCH(bool, freeAfterFirstQuestion);
        TempAppDir dir;
        LogCapture log;
        writeReadyPackage(dir);
        const QString blocked = dir.filePath(QStringLiteral("view/device/K70/index.html"));
        // The blocker is a directory with a child, so it stays in the way until it is removed
        // recursively.
        QDir().mkpath(blocked + QStringLiteral("/busy"));
        HtmlPackageInstaller installer;
        QStringList asked;
        QElapsedTimer clock;
        clock.start();
        qint64 askedAfter = 0;
        // Records which path was shown and when. Retry frees the path first, so the next round
        // succeeds; Cancel leaves the blocker in place.
        installer.setRetryPrompt([&](const QString &destination) {
            asked.append(destination);
            askedAfter = clock.elapsed();
            if (!freeAfterFirstQuestion)
                return false;
            QDir(blocked).removeRecursively();
            return true;
        });
        QSignalSpy finished(&installer, &HtmlPackageInstaller::finished);
        installer.start();
        // 6000 ms covers one full round of 30 attempts at 100 ms plus the follow-up.
        QVERIFY(finished.wait(6000));
        // Exactly one question, naming the blocked file with native separators. After Retry the
        // path is free, so no second question comes.
        QCOMPARE(asked, QStringList{QDir::toNativeSeparators(blocked)});
        // The question follows about 30 failed attempts, so it must come no earlier than 28 retry
        // delays. The elapsed time is printed on failure.
        QVERIFY2(askedAfter >= 28 * HtmlPackageInstaller::RetryDelayMs, qPrintable(QString::number(askedAfter)));
        QVERIFY(log.contains(QStringLiteral("Error: failed to copy, asking to retry..")));
        QCOMPARE(finished.at(0).at(0).toBool(), freeAfterFirstQuestion);
        // After Retry the blocked path has become the copied file; after Cancel it is still a
        // directory.
        QCOMPARE(QFileInfo(blocked).isFile(), freeAfterFirstQuestion);
        // The ready folder is cleared on the Cancel path as well.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("tupdates/html/ready"))));
    }

    // A link inside view/device/ that points elsewhere is not written through.
    void neverWritesOutsideThePageFolder()
    {
        TempAppDir dir;
        QTemporaryDir outside;
        writeReadyPackage(dir);
        QDir().mkpath(dir.filePath(QStringLiteral("view/device")));
        // view/device/K70 becomes a symbolic link to a folder outside the app directory, so a copy
        // into K70 would land there.
        QVERIFY(QFile::link(outside.path(), dir.filePath(QStringLiteral("view/device/K70"))));
        HtmlPackageInstaller installer;
        QSignalSpy finished(&installer, &HtmlPackageInstaller::finished);
        installer.start();
        // Only that the install finished is checked, not its flag.
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!QFileInfo::exists(outside.filePath(QStringLiteral("index.html"))));
        // The link does not stop the other device folders from being installed.
        QCOMPARE(dir.read(QStringLiteral("view/device/M600/index.html")), QByteArray("<p>new M600</p>"));
    }
};

// Runs every slot of this suite and returns the QTest::qExec result, which is 0 when all pass.
int runHtmlInstallTests(int argc, char **argv)
{
    HtmlInstallTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_HtmlInstall.moc"
