// The crash handler end to end: a child process installs it as the client does and crashes on
// purpose; the test reads the dump it left (its own reader and lldb), what the reporter was
// given, and how the child ended.
#include "MinidumpReader.h"
#include "TestSuites.h"
#include "crash_site.h"

#include "app/BreakpadQt.h"
#include "common/AppDirectory.h"
#include "common/Log.h"
#include "platform/crash/ProcessMaps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

// Path of the child program, fixed at build time; the crash-site library's file name is searched
// for among the dump's modules and in lldb's frames.
const QString kChild = QStringLiteral(CRASH_CHILD_PATH);
const QString kCrashSite = QStringLiteral("libcrash_site.so");
// Dump names must be a lowercase version-4 UUID plus ".dmp": the third group starts with 4 and the
// fourth with 8, 9, a or b.
const QRegularExpression kDumpName(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.dmp$"));

// Records what it was started with: its arguments, blocked signals, session and open files.
const QByteArray kRecordingReporter = R"script(#!/bin/sh
out="$(dirname "$0")/reporter-record.txt"
{
  echo "argc=$#"
  for a in "$@"; do echo "arg=$a"; done
  echo "blocked=$(grep '^SigBlk' /proc/$$/status | cut -f2)"
  echo "sid=$(cut -d' ' -f6 /proc/$$/stat)"
  for f in /proc/$$/fd/*; do echo "fd=$(readlink "$f")"; done
} > "$out.tmp"
mv "$out.tmp" "$out"
)script";

// Where the exception says the crash hit.
enum class Address { Exact, Printed, BelowStack, InCrashSite, None };

// One crash scenario. function is the frame expected in lldb's backtrace inside the crash-site
// library; thread is the key in Run::tids of the thread that should crash; reporterRuns false
// means no reporter record may appear within 500 ms.
struct Case {
    const char *name;
    const char *way;
    const char *option; // OTHER and APP stand for the test's folders
    int signal;         // the crash's
    int exitSignal;     // the one the process ends with
    Address address;
    const char *function;
    const char *thread;
    bool reporterRuns;
};

// Each row runs the child once; signal and exitSignal differ only in the fault-in-callback row,
// where the callback's own SIGSEGV ends the process instead of SIGABRT.
const Case kCases[] = {
    {"segv", "segv", nullptr, SIGSEGV, SIGSEGV, Address::Exact, "crashBySegv", "main", true},
    {"bus", "bus", nullptr, SIGBUS, SIGBUS, Address::Printed, "crashByBus", "main", true},
    // The main thread's handler has a stack of its own.
    {"stack overflow", "overflow", nullptr, SIGSEGV, SIGSEGV, Address::BelowStack, "crashByRecursion", "main", true},
    {"ill", "ill", nullptr, SIGILL, SIGILL, Address::InCrashSite, "crashByIll", "main", true},
    {"trap", "trap", nullptr, SIGTRAP, SIGTRAP, Address::None, "crashByTrap", "main", true},
    {"fpe", "fpe", nullptr, SIGFPE, SIGFPE, Address::InCrashSite, "crashByFpe", "main", true},
    {"abort", "abort", nullptr, SIGABRT, SIGABRT, Address::None, "crashByAbort", "main", true},
    // A crash signal sent by a process counts like a fault.
    {"kill", "kill-segv", nullptr, SIGSEGV, SIGSEGV, Address::None, "crashByKill", "main", true},
    {"on another thread", "segv", "--on-thread", SIGSEGV, SIGSEGV, Address::Exact, "crashBySegv", "crasher", true},
    // The first installation's folder stays; its reporter is named again.
    {"second installHandler", "segv", "--second-install=OTHER", SIGSEGV, SIGSEGV, Address::Exact, "crashBySegv",
     "main", true},
    {"missing reporter", "segv", "--reporter=APP/NoSuchReporter", SIGSEGV, SIGSEGV, Address::Exact, "crashBySegv",
     "main", false},
    // A fault inside the crash path ends the process at once, with that fault's signal.
    {"fault in crash path", "abort", "--fault-in-callback", SIGABRT, SIGSEGV, Address::None, "crashByAbort", "main",
     false},
};

struct Run {
    int exitSignal = 0;
    QString out;
    QString err;
    QMap<QString, quint32> tids; // "main", "parked", "crasher"
    quint64 printedAddress = 0;
};

Run runChild(const QString &appDir, const QStringList &arguments)
{
    QProcess child;
    child.start(kChild, QStringList{appDir} + arguments);
    Run run;
    // Up to 60 s; a hung child is killed, so it ends with SIGKILL and fails the exit-signal
    // comparison instead of blocking the test.
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
    }
    // A crashed child's "exit code" is its signal.
    run.exitSignal = child.exitStatus() == QProcess::CrashExit ? child.exitCode() : 0;
    run.out = QString::fromLocal8Bit(child.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(child.readAllStandardError());
    // Pairs printed by the child: "main=4101 parked=4102" gives tids {main: 4101, parked: 4102};
    // "address=0x..." is read as hex into printedAddress, and every other name becomes a tid.
    const QRegularExpression field(QStringLiteral("(\\w+)=(0x[0-9a-f]+|\\d+)"));
    for (auto it = field.globalMatch(run.out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1) == QLatin1String("address"))
            run.printedAddress = m.captured(2).toULongLong(nullptr, 16);
        else
            run.tids.insert(m.captured(1), m.captured(2).toUInt());
    }
    return run;
}

// Blanks in the folder: the dump path must still reach the reporter as one argument.
QString appDirWithReporter(const QTemporaryDir &root)
{
    // Each run gets its own folder with blanks in its name, holding a CrashReporter script made
    // executable for its owner only.
    const QString appDir = root.filePath(QStringLiteral("app dir with blanks"));
    QDir().mkpath(appDir);
    QFile script(appDir + QStringLiteral("/CrashReporter"));
    if (script.open(QIODevice::WriteOnly))
        script.write(kRecordingReporter);
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return appDir;
}

QMap<QString, QStringList> waitForRecord(const QString &path, int timeoutMs)
{
    QMap<QString, QStringList> record;
    QElapsedTimer timer;
    timer.start();
    // Polls every 20 ms. The script writes to a temporary file and renames it, so once the name
    // exists its content is complete. After the timeout an absent file gives an empty map.
    while (!QFile::exists(path) && timer.elapsed() < timeoutMs)
        QThread::msleep(20);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return record;
    for (const QString &line : QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Splits on the first '=', so a value may hold '='; repeated keys such as arg and fd
        // collect in file order.
        const int eq = line.indexOf(QLatin1Char('='));
        record[line.left(eq)].append(line.mid(eq + 1));
    }
    return record;
}

QString lldbReport(const QString &dump)
{
    QProcess lldb;
    // Batch mode loads the dump as a core file, lists the threads, then prints the backtrace of
    // the selected thread; only stdout is returned.
    lldb.start(QStringLiteral("lldb"), {QStringLiteral("--batch"), QStringLiteral("-c"), dump, QStringLiteral("-o"),
                                        QStringLiteral("thread list"), QStringLiteral("-o"), QStringLiteral("bt")});
    if (!lldb.waitForFinished(60000)) {
        lldb.kill();
        lldb.waitForFinished();
    }
    return QString::fromUtf8(lldb.readAllStandardOutput());
}

const char *signalName(int signal)
{
    // Names as lldb prints them in a stop reason; any other signal gives "?", which matches no
    // stop line.
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    }
    return "?";
}

} // namespace

class CrashHandlerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_logDir.isValid());
        // Sends the log to the temporary folder so reporterPaths can read what was logged.
        Log::setFilePath(m_logDir.filePath(QStringLiteral("app.log")));
    }

    void crashLeavesDumpAndStartsReporter_data()
    {
        QTest::addColumn<int>("row");
        // Each row carries only its index into kCases and is named after the case.
        for (int i = 0; i < int(std::size(kCases)); ++i)
            QTest::newRow(kCases[i].name) << i;
    }

    void crashLeavesDumpAndStartsReporter()
    {
        QFETCH(int, row);
        const Case &c = kCases[row];

        QTemporaryDir root;
        const QString appDir = appDirWithReporter(root);
        const QString otherDir = root.filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(otherDir));
        QStringList arguments{QLatin1String(c.way)};
        if (c.option)
            arguments << QString::fromLatin1(c.option).replace(QLatin1String("OTHER"), otherDir).replace(QLatin1String("APP"), appDir);

        const Run run = runChild(appDir, arguments);
        // 0 when the child exited normally, e.g. through _exit(3) after a crash that did not
        // happen.
        QCOMPARE(run.exitSignal, c.exitSignal);

        const QStringList dumps = QDir(appDir).entryList({QStringLiteral("*.dmp")}, QDir::Files);
        QCOMPARE(dumps.size(), 1);
        QVERIFY2(kDumpName.match(dumps.first()).hasMatch(), qPrintable(dumps.first()));
        // The second installation must not redirect dumps: its folder stays empty.
        QVERIFY(QDir(otherDir).isEmpty());
        const QString dumpPath = appDir + QLatin1Char('/') + dumps.first();
        QFile dumpFile(dumpPath);
        QVERIFY(dumpFile.open(QIODevice::ReadOnly));
        const MinidumpReader dump(dumpFile.readAll());
        QVERIFY2(dump.error.isEmpty(), qPrintable(dump.error));

        // Format: version, the streams a reader needs, Linux x86-64.
        QCOMPARE(dump.version & 0xffff, 0xa793u);
        // value() gives an empty array for an absent type, so a missing stream and an empty one
        // both fail.
        for (quint32 stream : {3u, 4u, 5u, 6u, 7u, 15u, 0x47670009u})
            QVERIFY2(!dump.streams.value(stream).isEmpty(), qPrintable(QString::number(stream, 16)));
        QCOMPARE(dump.architecture, quint16(9));
        QCOMPARE(dump.platform, 0x8201u);

        // Exception: the signal, the thread it hit, where it hit.
        const quint32 crashedTid = run.tids.value(QLatin1String(c.thread));
        // 0 means the child never printed that thread's id.
        QVERIFY(crashedTid != 0);
        QCOMPARE(dump.exceptionCode, quint32(c.signal));
        QCOMPARE(dump.exceptionThread, crashedTid);
        const MinidumpReader::Module *site = dump.moduleNamed(kCrashSite);
        QVERIFY(site);
        switch (c.address) {
        case Address::Exact: QCOMPARE(dump.exceptionAddress, quint64(kSegvAddress)); break;
        case Address::Printed: QCOMPARE(dump.exceptionAddress, run.printedAddress); break;
        case Address::BelowStack: {
            const MinidumpReader::Thread *crashed = dump.thread(crashedTid);
            // The fault must lie within 64 KiB below the stack's start or 128 bytes above it.
            // Example: stackStart 0x70000000 allows 0x6fff0001 to 0x7000007f.
            QVERIFY(crashed && dump.exceptionAddress < crashed->stackStart + 128
                    && dump.exceptionAddress + 65536 > crashed->stackStart);
            break;
        }
        case Address::InCrashSite: QCOMPARE(dump.moduleAt(dump.exceptionAddress), site); break;
        case Address::None: QCOMPARE(dump.exceptionAddress, quint64(0)); break;
        }
        // Every case with a fault address must also have its instruction pointer inside the
        // crash-site library.
        if (c.address != Address::None)
            QCOMPARE(dump.moduleAt(dump.exceptionRip), site);

        // Threads: every thread, each with its registers and the stack around its stack pointer.
        QCOMPARE(dump.threads.size(), run.tids.size());
        for (quint32 tid : run.tids) {
            const MinidumpReader::Thread *thread = dump.thread(tid);
            QVERIFY2(thread, qPrintable(QString::number(tid)));
            // Every bit of the mask must be set, not just some.
            QCOMPARE(thread->contextFlags & 0x0010000fu, 0x0010000fu);
            // After an overflow the stack pointer lies just below the stack's first readable byte.
            const quint64 lowest = c.address == Address::BelowStack && tid == crashedTid ? thread->rsp + 65536
                                                                                         : thread->rsp;
            QVERIFY(lowest >= thread->stackStart && thread->rsp < thread->stackStart + thread->stackSize);
            // The thread's stack must be in the memory list with exactly that start and size.
            QVERIFY(dump.memoryRanges.contains({thread->stackStart, thread->stackSize}));
        }

        // Modules: the executable and the crash site, each with the build ID of its file.
        for (const QString &path : {kChild, QFileInfo(kChild).absolutePath() + QLatin1Char('/') + kCrashSite}) {
            const MinidumpReader::Module *module = dump.moduleNamed(QFileInfo(path).fileName());
            QVERIFY2(module, qPrintable(path));
            QCOMPARE(module->name, path);
            QVERIFY(!module->buildId.isEmpty());
            QCOMPARE(module->buildId, buildIdOfFile(path));
        }

        // A standard debugger reads it: the crashed thread stops with the signal in the crash site.
        const QString report = lldbReport(dumpPath);
        // Example: tid 4101 and SIGSEGV give "tid = 4101, .*stop reason = signal SIGSEGV".
        const QString stopLine = QStringLiteral("tid = %1, .*stop reason = signal %2").arg(crashedTid).arg(QLatin1String(signalName(c.signal)));
        QVERIFY2(report.contains(QRegularExpression(stopLine)), qPrintable(report));
        // lldb writes frames as module`function, with "::" before the function name in some cases.
        const QRegularExpression frame(kCrashSite + QStringLiteral("`(::)?") + QLatin1String(c.function));
        QVERIFY2(report.contains(frame), qPrintable(report));

        // The reporter: one argument, the dump path; detached, with nothing of the crashed process.
        const QMap<QString, QStringList> record = waitForRecord(appDir + QStringLiteral("/reporter-record.txt"),
                                                                c.reporterRuns ? 10000 : 500);
        if (!c.reporterRuns) {
            QVERIFY(record.isEmpty());
            if (QByteArray(c.option).startsWith("--reporter"))
                QVERIFY2(run.err.contains(QStringLiteral("CreateProcess failed (2).\n")), qPrintable(run.err));
            return;
        }
        // One argument holding the exact dump path, although the folder name contains blanks.
        QCOMPARE(record.value(QStringLiteral("argc")), QStringList{QStringLiteral("1")});
        QCOMPARE(record.value(QStringLiteral("arg")), QStringList{dumpPath});
        // An all-zero SigBlk mask: the reporter starts with no signal blocked.
        QCOMPARE(record.value(QStringLiteral("blocked")), QStringList{QStringLiteral("0000000000000000")});
        // A session id unlike the test's shows the reporter runs in a session of its own.
        QVERIFY(record.value(QStringLiteral("sid")).value(0).toInt() != int(::getsid(0)));
        for (const QString &fd : record.value(QStringLiteral("fd")))
            QVERIFY2(!fd.endsWith(QLatin1String("leak-canary")), qPrintable(fd));
    }

    // No dump can be written: the reporter still starts, with the path the dump would have had.
    void unwritableFolderStillStartsReporter()
    {
        QTemporaryDir root;
        const QString appDir = appDirWithReporter(root);
        const QString missing = root.filePath(QStringLiteral("no such folder"));
        // The dump folder does not exist and must not be created.
        const Run run = runChild(appDir, {QStringLiteral("segv"), QStringLiteral("--dump-folder=") + missing});
        QCOMPARE(run.exitSignal, SIGSEGV);
        QVERIFY(!QFileInfo::exists(missing));
        const QMap<QString, QStringList> record = waitForRecord(appDir + QStringLiteral("/reporter-record.txt"), 10000);
        QCOMPARE(record.value(QStringLiteral("argc")), QStringList{QStringLiteral("1")});
        const QString arg = record.value(QStringLiteral("arg")).value(0);
        // The reporter still gets a UUID-named path inside the missing folder.
        QCOMPARE(QFileInfo(arg).absolutePath(), missing);
        QVERIFY2(kDumpName.match(QFileInfo(arg).fileName()).hasMatch(), qPrintable(arg));
    }

    // A name lies beside the executable; an absolute path stays; one too long keeps the last.
    void reporterPaths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name") << "CrashReporter" << "/opt/velmora/CrashReporter";
        QTest::newRow("relative path") << "tools/../Reporter" << "/opt/velmora/Reporter";
        QTest::newRow("absolute") << "/usr/lib/velmora/report" << "/usr/lib/velmora/report";
        // "/" plus kReporterBufferSize characters is one character longer than the buffer, so it
        // is rejected.
        QTest::newRow("too long") << "/" + QString(BreakpadQt::kReporterBufferSize, QLatin1Char('r'))
                                  << "/opt/velmora/Previous";
    }

    void reporterPaths()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        AppDirectory::set(QStringLiteral("/opt/velmora"));
        // Setting a known value first shows which path survives a rejected name.
        BreakpadQt::instance()->setReporter(QStringLiteral("Previous"));
        BreakpadQt::instance()->setReporter(name);
        QCOMPARE(BreakpadQt::instance()->reporter(), expected);
        if (expected.endsWith(QLatin1String("Previous"))) {
            QFile log(m_logDir.filePath(QStringLiteral("app.log")));
            QVERIFY(log.open(QIODevice::ReadOnly));
            // A rejected name must also be logged.
            QVERIFY(log.readAll().contains("Application Error: crash reporter path too long"));
        }
    }

    // Lines of /proc/<pid>/maps as the module list reads them; a line that is no mapping is skipped.
    void mapsLines()
    {
        // Covers a path with blanks and a " (deleted)" suffix kept verbatim, a line that is no
        // mapping, a line with no path but a trailing blank, and a bracketed name.
        const QByteArray text = "55d0a0000000-55d0a0002000 r--p 00000000 08:01 1234    /usr/bin/app\n"
                                "7f00aa001000-7f00aa005000 r-xp 00001000 fe:02 98765   /opt/my app/lib y.so (deleted)\n"
                                "not a mapping\n"
                                "7ffc10000000-7ffc10021000 rw-p 00000000 00:00 0 \n"
                                "7ffc10ffd000-7ffc10fff000 r-xp 00000000 00:00 0                          [vdso]";
        struct Expected {
            quint64 start, end, offset, inode;
            bool readable, executable;
            const char *path;
        };
        const Expected expected[] = {
            {0x55d0a0000000, 0x55d0a0002000, 0, 1234, true, false, "/usr/bin/app"},
            {0x7f00aa001000, 0x7f00aa005000, 0x1000, 98765, true, true, "/opt/my app/lib y.so (deleted)"},
            {0x7ffc10000000, 0x7ffc10021000, 0, 0, true, false, ""},
            {0x7ffc10ffd000, 0x7ffc10fff000, 0, 0, true, true, "[vdso]"},
        };
        const auto maps = std::make_unique<ProcessMaps>();
        maps->parse(text.constData(), size_t(text.size()));
        QCOMPARE(maps->count(), std::size(expected));
        for (size_t i = 0; i < std::size(expected); ++i) {
            const ProcessMaps::Mapping &m = maps->at(i);
            QCOMPARE(quint64(m.start), expected[i].start);
            QCOMPARE(quint64(m.end), expected[i].end);
            QCOMPARE(quint64(m.offset), expected[i].offset);
            QCOMPARE(quint64(m.inode), expected[i].inode);
            QCOMPARE(m.readable, expected[i].readable);
            QCOMPARE(m.executable, expected[i].executable);
            QCOMPARE(QByteArray(m.path, int(m.pathLength)), QByteArray(expected[i].path));
        }
        // Mappings are half-open: the last byte before end is found, end itself is not.
        QCOMPARE(maps->find(0x7f00aa004fff), &maps->at(1));
        QVERIFY(!maps->find(0x7f00aa005000));
    }

private:
    QTemporaryDir m_logDir;
};

VEL_TEST_MAIN(CrashHandlerTest, QCoreApplication)
#include "test_crash_handler.moc"
