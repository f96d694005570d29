// No setting and no surroundings keep the client from starting, and every start can be ended.
#include "E2eApp.h"
#include "TestSuites.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The name that the "folder" row below creates as a directory inside TMPDIR, so that a folder
// already stands where the single-instance guard's name would go.
const QString kServerName = QStringLiteral("Global\\{776E7BB3-A590-447E-8C5F-21E6F2319DD3}");

// Starts the program, waits at most 5 s for it to end and returns only what it printed on standard
// output, as UTF-8. Standard error and the exit status are ignored, so a tool that cannot start
// gives an empty string.
QString output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QSize screenSize()
{
    // The tool prints width and height separated by a space, e.g. "1920 1080\n"; the second part
    // is trimmed of its newline before toInt. A part that is missing reads as 0, which makes an
    // empty size.
    const QStringList parts = output(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")}).split(' ');
    return QSize(parts.value(0).toInt(), parts.value(1).trimmed().toInt());
}

QSize mainWindowSize()
{
    // Looks for the window whose title is exactly "Velmora Hub" and reads its WIDTH= and HEIGHT=
    // lines from the --shell output.
    const QString shell = output(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                             QStringLiteral("^Velmora Hub$"),
                                                             QStringLiteral("getwindowgeometry"), QStringLiteral("--shell")});
    // One pattern per key, e.g. "WIDTH=(\d+)" on "WIDTH=1024" gives 1024. A key that is not found
    // gives 0, so the size stays empty until the window can be found.
    auto value = [&](const char *key) {
        return QRegularExpression(QStringLiteral("%1=(\\d+)").arg(QLatin1String(key))).match(shell).captured(1).toInt();
    };
    return QSize(value("WIDTH"), value("HEIGHT"));
}

QByteArray confWithClient(const QByteArray &attributes)
{
    // The attribute text is spliced in raw, after closeFunc="hide"; callers supply their own
    // quotes, as in clientSize="800,600".
    return "<?xml version=\"1.0\"?>\r\n<root>\r\n\t<client version=\"1.0.0\" closeFunc=\"hide\" " + attributes
           + " />\r\n</root>\r\n";
}

} // namespace

class StartHardeningE2eTest : public QObject
{
    Q_OBJECT

private slots:
    void storedWindowSizeFitsTheScreen_data()
    {
        QTest::addColumn<QByteArray>("clientSize");
        // One stored size is far beyond any screen and the other is zero. Either way the window
        // must fit the screen and keep the minimum checked below.
        QTest::newRow("huge") << QByteArray("99999,99999");
        QTest::newRow("none at all") << QByteArray("0,0");
    }

    void storedWindowSizeFitsTheScreen()
    {
        QFETCH(QByteArray, clientSize);
        E2eApp app;
        app.useTestPage();
        app.writeFile(QStringLiteral("Resources/profiles/conf.xml"), confWithClient("clientSize=\"" + clientSize + "\""));
        QVERIFY2(app.start(), "the program did not show its page");
        const QSize screen = screenSize();
        // Polls for up to 5 s because the window's geometry reads as empty until xdotool can find
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(!mainWindowSize().isEmpty(), 5000);
        const QSize window = mainWindowSize();
        QVERIFY2(window.width() <= screen.width() && window.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4").arg(window.width()).arg(window.height())
                                .arg(screen.width()).arg(screen.height())));
        // Even after "0,0" was stored, the window is at least 380 x 480.
        QVERIFY(window.width() >= 380 && window.height() >= 480);
        QCOMPARE(app.stop(), 0);
    }

    // A temporary folder that cannot hold the single-instance name: the client starts without
    // the guard, says so once, and ends on SIGTERM like any other start.
    void unusableInstanceNameStillStarts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("path too long for a socket") << "long";
        QTest::newRow("TMPDIR is a file") << "file";
        QTest::newRow("a folder at the name") << "folder";
    }

    void unusableInstanceNameStillStarts()
    {
        QFETCH(QString, kind);
        E2eApp app;
        app.useTestPage();
        // The default is a "tmp" folder inside the program's folder; each row changes it before
        // TMPDIR is set.
        QString tmp = app.filePath(QStringLiteral("tmp"));
        if (kind == QLatin1String("long")) {
            // Two 60-character folders, plus the program's folder in front of them, push the path
            // past what a Unix socket address can hold (108 bytes on Linux).
            tmp += QStringLiteral("/") + QString(60, QLatin1Char('a')) + QStringLiteral("/") + QString(60, QLatin1Char('b'));
            QVERIFY(QDir().mkpath(tmp));
        } else if (kind == QLatin1String("file")) {
            tmp = app.filePath(QStringLiteral("not-a-folder"));
            // TMPDIR then points at a regular file that holds "x", not at a folder.
            app.writeFile(QStringLiteral("not-a-folder"), "x");
        } else {
            // A directory with a subfolder inside it is created at the guard's own name within the
            // temporary folder.
            QVERIFY(QDir(tmp).mkpath(kServerName + QStringLiteral("/inside")));
        }
        // Set before start, because only the started process reads it.
        app.environment().insert(QStringLiteral("TMPDIR"), tmp);
        QVERIFY2(app.start(), "the program did not show its page");
        // Exactly one such line: the fallback is reported once per start, not once per attempt.
        QCOMPARE(app.log().count(QStringLiteral("starting without the single-instance guard")), 1);
        QCOMPARE(app.stop(), 0);
    }

    void deeplyNestedConfIsTreatedAsMalformed()
    {
        E2eApp app;
        app.useTestPage();
        // Inserts 20000 nested <x> elements and their 20000 closing tags just before </root>. The
        // file stays well formed, but it is very deep.
        const QByteArray deep = confWithClient("clientSize=\"800,600\"")
                                    .replace("</root>", QByteArray("<x>").repeated(20000)
                                                            + QByteArray("</x>").repeated(20000) + "</root>");
        app.writeFile(QStringLiteral("Resources/profiles/conf.xml"), deep);
        QVERIFY2(app.start(), "the program did not show its page");
        // The program answers as if conf.xml were missing, so the nesting made it reject the whole
        // file.
        QCOMPARE(app.query(QStringLiteral("{\"funcname\":\"getConf\"}")).summary(),
                 QStringLiteral("fail:0:cant find conf.xml"));
        // Writing is refused as well.
        QCOMPARE(app.query(QStringLiteral("{\"funcname\":\"setConf\",\"confKey\":\"closeFunc\",\"confValue\":\"x\"}"))
                     .summary(),
                 QStringLiteral("fail:0:can't find conf name"));
        // The file is unchanged byte for byte, so the refused setConf did not rewrite it.
        QCOMPARE(app.readFile(QStringLiteral("Resources/profiles/conf.xml")), deep);
        QCOMPARE(app.stop(), 0);
    }

    void settingThatCannotBeSavedIsRefused()
    {
        E2eApp app;
        app.useTestPage();
        app.writeFile(QStringLiteral("Resources/profiles/conf.xml"), confWithClient("clientSize=\"800,600\""));
        QVERIFY2(app.start(), "the program did not show its page");
        // Checks that the stored value is what the page sees before the write is blocked.
        QVERIFY(app.query(QStringLiteral("{\"funcname\":\"getConf\"}")).summary().contains(QLatin1String("\"hide\"")));
        // conf.xml can no longer be replaced (a folder stands at its name; this works for root too).
        const QString conf = app.filePath(QStringLiteral("Resources/profiles/conf.xml"));
        QVERIFY(QFile::remove(conf));
        // The subfolder keeps the directory from being empty, so a file cannot simply take its
        // place.
        QVERIFY(QDir().mkpath(conf + QStringLiteral("/in-the-way")));
        const QString answer =
            app.query(QStringLiteral("{\"funcname\":\"setConf\",\"confKey\":\"closeFunc\",\"confValue\":\"closeapp\"}"))
                .summary();
        // Only the start of the answer is compared; the rest of the reason may follow. The answer
        // is printed when it differs.
        QVERIFY2(answer.startsWith(QLatin1String("fail:0:modify conf failed: conf.xml could not be written")),
                 qPrintable(answer));
        // What the page reads again is what is (not) on disk.
        QVERIFY(app.query(QStringLiteral("{\"funcname\":\"getConf\"}")).summary().contains(QLatin1String("\"hide\"")));
        QCOMPARE(app.stop(), 0);
    }
};

VEL_TEST_MAIN(StartHardeningE2eTest, QCoreApplication)
#include "test_e2e_start_hardening.moc"
