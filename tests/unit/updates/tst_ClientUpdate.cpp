// The client update: the updater the package brings is put beside the executable (or, in a
// folder the user cannot write, started elevated from the package), the new version is recorded,
// and the updater is launched once the client has ended.
#include "LogCapture.h"
#include "TestDirs.h"
#include "UpdateTestSuites.h"
#include "common/GlobalState.h"
#include "net/ClientUpdate.h"
#include "platform/ProgramLauncher_Fake.h"
#include "profiles/ClientIdentity.h"
#include "profiles/ConfStore.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `work` as a user without special rights (root writes everywhere); its result comes back
// through the exit status.
bool asPlainUser(const std::function<bool()> &work)
{
    // When not running as root, the work runs in this process and its result is returned directly.
    if (geteuid() != 0)
        return work();
    // As root, the work runs in a forked child that drops to group and user 65534. The group is
    // set first because, once setuid gives up root, the process can no longer change its group.
    const pid_t child = fork();
    if (child == 0) {
        // Exit status 2 means the rights could not be dropped; the parent counts it as failure
        // like any nonzero status.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        // _exit leaves without running the parent's static destructors and exit handlers in the
        // child.
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // True only for a normal exit with status 0; a crash or a signal counts as false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

class ClientUpdateTest : public QObject
{
    Q_OBJECT
private slots:
    // GlobalState's flags outlive each test, so both are cleared before every test.
    void init()
    {
        GlobalState::setElevatedUpdater(false);
        GlobalState::setUpdateReady(false);
    }

    void readyUpdater_data()
    {
        QTest::addColumn<bool>("readyFolder");
        QTest::addColumn<bool>("updaterInPackage");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QByteArray>("installedUpdater");
        QTest::addColumn<QString>("logLine");
        // Without the ready folder the check refuses and logs the line, and the old updater stays.
        QTest::newRow("no ready folder") << false << false << false << QByteArray("old") << "dir ready is not exists";
        // A ready folder without an updater is accepted, and the old updater is kept.
        QTest::newRow("package without updater") << true << false << true << QByteArray("old") << "";
        QTest::newRow("package with updater") << true << true << true << QByteArray("#!/bin/sh\nnew\n") << "";
    }

    void readyUpdater()
    {
        QFETCH(bool, readyFolder);
        QFETCH(bool, updaterInPackage);
        QFETCH(bool, accepted);
        QFETCH(QByteArray, installedUpdater);
        QFETCH(QString, logLine);
        TempAppDir dir;
        LogCapture log;
        // An old updater is put in place first, so each row shows whether it was replaced.
        dir.write(QStringLiteral("Updater"), "old");
        if (readyFolder)
            dir.write(QStringLiteral("tupdates/client/ready/Velclient"), "client");
        if (updaterInPackage)
            dir.write(QStringLiteral("tupdates/client/ready/Updater"), "#!/bin/sh\nnew\n");
        QCOMPARE(ClientUpdate::checkReadyUpdater(), accepted);
        QCOMPARE(dir.read(QStringLiteral("Updater")), installedUpdater);
        // In every row no updater remains in the package afterwards: when it is present, it is
        // moved beside the executable.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("tupdates/client/ready/Updater"))));
        QVERIFY(!GlobalState::elevatedUpdater());
        if (updaterInPackage)
            QVERIFY(QFileInfo(dir.filePath(QStringLiteral("Updater"))).isExecutable());
        if (!logLine.isEmpty())
            QVERIFY(log.contains(logLine));
    }

    // Makes the application directory read-only, so the updater cannot be moved beside the
    // executable; checkReadyUpdater must then succeed by flagging the elevated updater, leaving
    // both updaters where they were.
    void writeProtectedFolderKeepsTheUpdaterInThePackage()
    {
        TempAppDir dir;
        dir.write(QStringLiteral("Updater"), "old");
        dir.write(QStringLiteral("tupdates/client/ready/Updater"), "#!/bin/sh\nnew\n");
        // The user owns the update folder, not the application directory.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        // As root, the update folder is given to user 65534, so the forked plain user owns it
        // while the application directory stays unwritable for it.
        if (geteuid() == 0) {
            for (const char *path : {"tupdates", "tupdates/client", "tupdates/client/ready", "tupdates/client/ready/Updater"})
                QVERIFY(chown(QFile::encodeName(dir.filePath(QLatin1String(path))).constData(), 65534, 65534) == 0);
        }
        const bool elevated = asPlainUser([] { return ClientUpdate::checkReadyUpdater() && GlobalState::elevatedUpdater(); });
        // Owner write is restored before any check, so TempAppDir can still remove the directory
        // when a QVERIFY below returns early.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(elevated);
        QCOMPARE(dir.read(QStringLiteral("Updater")), QByteArray("old"));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("tupdates/client/ready/Updater"))).isExecutable());
    }

    void launch_data()
    {
        QTest::addColumn<bool>("elevated");
        QTest::addColumn<QString>("program");
        QTest::newRow("beside the executable") << false << "Updater";
        // The elevated case starts the updater from inside the package, not from beside the
        // executable.
        QTest::newRow("elevated from the package") << true << "tupdates/client/ready/Updater";
    }

    void launch()
    {
        QFETCH(bool, elevated);
        QFETCH(QString, program);
        TempAppDir dir;
        LogCapture log;
        GlobalState::setElevatedUpdater(elevated);
        FakeProgramLauncher launcher;
        // The fake launcher only records each request; the checks expect exactly one start with
        // "-update" in the application directory.
        QVERIFY(ClientUpdate::launchUpdater(launcher));
        QCOMPARE(launcher.starts.size(), 1);
        QCOMPARE(launcher.starts.at(0).program, dir.filePath(program));
        QCOMPARE(launcher.starts.at(0).arguments, QStringList{QStringLiteral("-update")});
        QCOMPARE(launcher.starts.at(0).workingDirectory, dir.path());
        QCOMPARE(launcher.starts.at(0).elevated, elevated);
        QVERIFY(log.contains(QStringLiteral("Application Info: executing %1 -update").arg(dir.filePath(program))));
    }

    void failedLaunchRemovesTheReadyFolder()
    {
        TempAppDir dir;
        LogCapture log;
        dir.write(QStringLiteral("tupdates/client/ready/Velclient"), "client");
        FakeProgramLauncher launcher;
        // The fake reports this text as the start's failure, and the log line is expected to
        // repeat it.
        launcher.failure = QStringLiteral("No such file");
        QVERIFY(!ClientUpdate::launchUpdater(launcher));
        // After a failed start the ready folder is removed; with the elevated flag cleared by
        // init, the logged program is the updater beside the executable.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("tupdates/client/ready"))));
        QVERIFY(log.contains(QStringLiteral("Application Error: failed to execute %1, working directory: '%2', result: No such file")
                                 .arg(dir.filePath(QStringLiteral("Updater")), dir.path())));
    }

    // A real start: the stand-in updater runs in the application directory with "-update".
    void systemLauncherStartsTheUpdater()
    {
        TempAppDir dir;
        // A shell script that writes its arguments and working directory to ran.txt, and is made
        // executable so the system launcher can run it.
        dir.write(QStringLiteral("Updater"), "#!/bin/sh\necho \"$@ in $(pwd)\" > ran.txt\n");
        QFile::setPermissions(dir.filePath(QStringLiteral("Updater")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(ClientUpdate::launchUpdater(*ProgramLauncher::createSystem()));
        // QTRY because the script runs in its own process and writes ran.txt some time after
        // launchUpdater returns.
        QTRY_COMPARE(dir.read(QStringLiteral("ran.txt")), QByteArray("-update in ") + QFile::encodeName(dir.path()) + '\n');
    }

    void recordsTheVersionInConf()
    {
        TempAppDir dir;
        dir.write(QStringLiteral("Resources/profiles/conf.xml"),
                  "<?xml version=\"1.0\"?>\n<root>\n\t<client version=\"1.0.0\" closeFunc=\"hide\" />\n</root>\n");
        ConfStore conf;
        conf.load(ClientIdentity::fromInterfaces({}));
        ClientUpdate::recordVersion(conf, QStringLiteral("1.1.0"));
        // The rewritten file has CRLF line endings and the new version, and the closeFunc
        // attribute keeps its value.
        QCOMPARE(dir.read(QStringLiteral("Resources/profiles/conf.xml")),
                 QByteArray("<?xml version=\"1.0\"?>\r\n<root>\r\n\t<client version=\"1.1.0\" closeFunc=\"hide\" />\r\n</root>\r\n"));
        // The settings map keeps what the running client is.
        QCOMPARE(conf.getConfValue(QStringLiteral("version")), QStringLiteral("1.0.0"));
    }
};

// Called by the update test program's main; returns qExec's result for this group.
int runClientUpdateTests(int argc, char **argv)
{
    ClientUpdateTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ClientUpdate.moc"
