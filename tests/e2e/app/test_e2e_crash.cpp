// A crash of the client leaves a minidump in the application directory, starts the crash
// reporter with its path and ends the client with the crash's signal; a crash of one of the
// browser's helper processes is the browser's own business.
#include "E2eApp.h"
#include "TestSuites.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>

namespace {

pid_t parentOf(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state ppid ..."; the name may hold blanks and parentheses.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? pid_t(fields.at(1).toInt()) : 0;
}

bool descendsFrom(pid_t pid, pid_t ancestor)
{
    for (int depth = 0; pid > 1 && depth < 16; ++depth) {
        pid = parentOf(pid);
        if (pid == ancestor)
            return true;
    }
    return false;
}

// Renderers are forked from a zygote, itself a child of the client, and keep the zygote's
// command line.
pid_t rendererOf(pid_t client)
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains("QtWebEngineProcess")
            && parentOf(pid) != client && descendsFrom(pid, client))
            return pid;
    }
    return 0;
}

QStringList dumpsIn(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("*.dmp")}, QDir::Files);
}

} // namespace

class CrashE2eTest : public QObject
{
    Q_OBJECT

private slots:
    void crashWritesDumpAndStartsReporter()
    {
        E2eApp app;
        app.useTestPage();
        QVERIFY(app.start());

        const pid_t renderer = rendererOf(pid_t(app.pid()));
        QVERIFY(renderer > 0);
        QCOMPARE(::kill(renderer, SIGSEGV), 0);
        QVERIFY(E2eApp::waitUntil([&] { return ::kill(renderer, 0) != 0; }, 10000));
        QVERIFY(app.waitForLog(QStringLiteral("render process ended")));
        QCOMPARE(app.process().state(), QProcess::Running);
        QVERIFY(dumpsIn(app.dir()).isEmpty());

        QCOMPARE(::kill(pid_t(app.pid()), SIGSEGV), 0);
        QVERIFY(app.waitForExit(60000));
        QCOMPARE(app.process().exitStatus(), QProcess::CrashExit);
        QCOMPARE(app.process().exitCode(), SIGSEGV);

        const QStringList dumps = dumpsIn(app.dir());
        QCOMPARE(dumps.size(), 1);
        const QString dump = app.filePath(dumps.first());
        QVERIFY(E2eApp::waitUntil([&] { return QFile::exists(app.filePath(QStringLiteral("crash-reports.txt"))); }, 10000));
        QCOMPARE(app.readFile(QStringLiteral("crash-reports.txt")), "1:" + dump.toUtf8() + "\n");

        QProcess lldb;
        lldb.start(QStringLiteral("lldb"), {QStringLiteral("--batch"), QStringLiteral("-c"), dump,
                                            QStringLiteral("-o"), QStringLiteral("thread list"),
                                            QStringLiteral("-o"), QStringLiteral("image list")});
        QVERIFY(lldb.waitForFinished(120000));
        const QString report = QString::fromUtf8(lldb.readAllStandardOutput());
        QVERIFY2(report.contains(QStringLiteral("stop reason = signal SIGSEGV")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("/Velclient")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("libQt5WebEngineCore.so")), qPrintable(report));
        QVERIFY2(report.count(QStringLiteral("thread #")) > 5, qPrintable(report));
    }
};

VEL_TEST_MAIN(CrashE2eTest, QCoreApplication)
#include "test_e2e_crash.moc"
