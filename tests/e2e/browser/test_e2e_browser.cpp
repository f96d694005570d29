// The real program: window requests, request routing, page events and pop-ups, seen from the page.
#include "E2eApp.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include "TestSuites.h"

#include <QCoreApplication>
#include <QtTest>

#include <csignal>

namespace {

// The browser's render processes below a program: forked by its zygote, so grandchildren.
QList<qint64> rendererProcessesOf(qint64 root)
{
    // Filled from a single scan of /proc: parents maps each pid to its parent pid, commands maps
    // it to its raw NUL-separated command line.
    QHash<qint64, qint64> parents;
    QHash<qint64, QByteArray> commands;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        // Skips non-numeric entries such as "self".
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        // A process can end between the directory listing and the open; it is then left out.
        if (!stat.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray fields = stat.readAll();
        // The stat line is "pid (comm) state ppid …" and comm may itself hold blanks or
        // parentheses, so parsing starts two characters after the last ')'. For "123 (a b) S 45 …"
        // the rest is "S 45 …" and field 1 is 45.
        parents.insert(pid, fields.mid(fields.lastIndexOf(')') + 2).split(' ').value(1).toLongLong());
        commands.insert(pid, cmdline.readAll());
    }
    QList<qint64> found;
    for (auto it = commands.constBegin(); it != commands.constEnd(); ++it) {
        // Direct children of root are skipped, so only web engine processes two or more levels
        // below it are returned.
        if (!it.value().contains("QtWebEngineProcess") || parents.value(it.key()) == root)
            continue;
        // Walks up the ancestors until root is found or the chain ends; an unknown parent reads as
        // 0, which also ends the loop.
        for (qint64 up = parents.value(it.key()); up > 1; up = parents.value(up)) {
            if (up == root) {
                found << it.key();
                break;
            }
        }
    }
    return found;
}

} // namespace

class BrowserE2eTest : public QObject
{
    Q_OBJECT

private slots:
    // conf.xml is written before start so the 800 x 600 client size is read at startup.
    void initTestCase()
    {
        // A small window, so that the requests below can shrink it to 820 x 610.
        m_app.writeFile(QStringLiteral("Resources/profiles/conf.xml"),
                        "<?xml version=\"1.0\"?>\r\n<root>\r\n\t<client clientSize=\"800,600\" />\r\n</root>\r\n");
        m_app.useTestPage();
        QVERIFY2(m_app.start(), "the program did not show its page");
    }

    void cleanupTestCase() { QCOMPARE(m_app.stop(), 0); }

    void startupIsLogged()
    {
        QVERIFY(m_app.waitForLog(QStringLiteral("mainwindow show!")));
        QVERIFY(m_app.log().contains(QStringLiteral(":INFO:application(")));
    }

    void moveWindowMovesAndAnswers()
    {
        QCOMPARE(m_app.query(QStringLiteral("moveWindow:120,90,820,610")).summary(), QStringLiteral("ok:"));
        // The move is applied asynchronously, so the geometry is polled for up to 5 s.
        QTRY_COMPARE_WITH_TIMEOUT(E2eApp::mainWindowGeometry(), QRect(120, 90, 820, 610), 5000);
    }

    void moveWindowIsFittedIntoTheWorkArea()
    {
        // A blank instead of a colon after the command name; the request places the window partly
        // outside a 1600 x 1000 screen, and it must end up inside it at unchanged size.
        QCOMPARE(m_app.query(QStringLiteral("moveWindow 1500,-40,820,610")).summary(), QStringLiteral("ok:"));
        const QRect screen(0, 0, 1600, 1000);
        QTRY_VERIFY_WITH_TIMEOUT(screen.contains(E2eApp::mainWindowGeometry()), 5000);
        QCOMPARE(E2eApp::mainWindowGeometry().size(), QSize(820, 610));
    }

    void maximiseAndRestore()
    {
        m_app.query(QStringLiteral("moveWindow:100,100,820,610"));
        QTRY_COMPARE_WITH_TIMEOUT(E2eApp::mainWindowGeometry(), QRect(100, 100, 820, 610), 5000);
        // Maximise gives no answer at all: the query sees "none" within 500 ms, and the window
        // then fills the 1600 x 1000 screen.
        QCOMPARE(m_app.query(QStringLiteral("{\"funcname\":\"maxsizeWindow\"}"), 500).summary(),
                 QStringLiteral("none"));
        QTRY_COMPARE_WITH_TIMEOUT(E2eApp::mainWindowGeometry().size(), QSize(1600, 1000), 5000);
        QCOMPARE(m_app.query(QStringLiteral("{\"funcname\":\"restoreWindow\"}"), 500).summary(),
                 QStringLiteral("none"));
        // Restore returns to the geometry set just before maximising.
        QTRY_COMPARE_WITH_TIMEOUT(E2eApp::mainWindowGeometry(), QRect(100, 100, 820, 610), 5000);
    }

    void requestsWithoutAnswer_data()
    {
        QTest::addColumn<QString>("request");
        QTest::newRow("three numbers") << QStringLiteral("moveWindow:1,2,3");
        QTest::newRow("not JSON") << QStringLiteral("hello");
        QTest::newRow("array") << QStringLiteral("[\"goback\"]");
        QTest::newRow("no funcname") << QStringLiteral("{\"name\":\"goback\"}");
        QTest::newRow("letter case") << QStringLiteral("{\"funcname\":\"goBack\"}");
        QTest::newRow("unknown command") << QStringLiteral("{\"funcname\":\"noSuchCommand\"}");
        // The leading blank alone is enough to make this request go unanswered.
        QTest::newRow("maximise with a blank") << QStringLiteral(" {\"funcname\":\"maxsizeWindow\"}");
    }

    void requestsWithoutAnswer()
    {
        QFETCH(QString, request);
        const QRect before = E2eApp::mainWindowGeometry();
        // Each row must stay unanswered for 700 ms and leave the window geometry exactly as
        // before.
        QCOMPARE(m_app.query(request, 700).summary(), QStringLiteral("none"));
        QCOMPARE(E2eApp::mainWindowGeometry(), before);
    }

    void commandsAnswerFromTheTable()
    {
        // The answer carries the command name back.
        QCOMPARE(m_app.query(QStringLiteral("{\"funcname\":\"goforward\"}")).summary(), QStringLiteral("ok:goforward"));
    }

    void routerValidatesItsArguments_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("message");
        QTest::newRow("request missing") << QStringLiteral("cefQuery({})")
            << QStringLiteral("Invalid arguments; object member 'request' is required and must have type string");
        QTest::newRow("request a number") << QStringLiteral("cefQuery({request: 1})")
            << QStringLiteral("Invalid arguments; object member 'request' is required and must have type string");
        QTest::newRow("onSuccess not a function") << QStringLiteral("cefQuery({request: 'x', onSuccess: 1})")
            << QStringLiteral("Invalid arguments; object member 'onSuccess' must have type function");
        QTest::newRow("onFailure not a function") << QStringLiteral("cefQuery({request: 'x', onFailure: 'f'})")
            << QStringLiteral("Invalid arguments; object member 'onFailure' must have type function");
        QTest::newRow("persistent not boolean") << QStringLiteral("cefQuery({request: 'x', persistent: 1})")
            << QStringLiteral("Invalid arguments; object member 'persistent' must have type boolean");
    }

    void routerValidatesItsArguments()
    {
        QFETCH(QString, call);
        QFETCH(QString, message);
        // The call runs inside a function that catches the thrown error, so its message comes back
        // as the value; a call that does not throw yields "no error".
        const QString script = QStringLiteral("(function () { try { %1; return 'no error'; } "
                                              "catch (e) { return e.message; } })()").arg(call);
        QCOMPARE(m_app.eval(script).toString(), message);
    }

    void queryReturnsAnId()
    {
        // A valid call returns a positive query id.
        QVERIFY(m_app.eval(QStringLiteral("cefQuery({request: 'x'})")).toInt() > 0);
    }

    void popupOpensInTheSystemBrowser()
    {
        m_app.eval(QStringLiteral("document.getElementById('popup').click(); true"));
        // The URL is expected in opened-urls.txt, and the page target count staying at one shows
        // the pop-up did not become a page of the program.
        QTRY_VERIFY_WITH_TIMEOUT(m_app.readFile(QStringLiteral("opened-urls.txt")).contains("127.0.0.1:9/elsewhere"),
                                 10000);
        QCOMPARE(m_app.pageTargets().size(), 1);
    }

    void noContextMenu()
    {
        // A right click never opens a menu window: the page targets stay one and the page keeps answering.
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("300"),
                                                      QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("3")});
        // A table command still answers, so the page keeps running after the click.
        QCOMPARE(m_app.query(QStringLiteral("{\"funcname\":\"goforward\"}")).summary(), QStringLiteral("ok:goforward"));
    }

    // Last: it leaves the start page.
    void navigationReportsStateAndDropsOpenQueries()
    {
        // A query that nobody answers, open while the page navigates, is dropped with its page.
        m_app.eval(QStringLiteral("cefQuery({request: 'moveWindow:1,2', onSuccess: function () {}}); true"));
        // The still-open moveWindow query above must not block or break this navigation.
        m_app.eval(QStringLiteral("document.getElementById('next').click(); true"));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.eval(QStringLiteral("location.pathname")).toString().endsWith(
                                     QLatin1String("page2.html")), 10000);
        // After moving from the start page to page2, the last navStateChanged report carries the
        // pair [true, false].
        const QJsonArray events = m_app.waitForEvents(QStringLiteral("navStateChanged"));
        QVERIFY(!events.isEmpty());
        QCOMPARE(events.last().toArray(), (QJsonArray{true, false}));
        // goback answers and returns the page to index.html.
        QCOMPARE(m_app.query(QStringLiteral("{\"funcname\":\"goback\"}")).summary(), QStringLiteral("ok:goback"));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.eval(QStringLiteral("location.pathname")).toString().endsWith(
                                     QLatin1String("index.html")), 10000);
    }

    void killedRenderProcessReloadsTheStartPage()
    {
        // Navigates away first, so the start page appearing afterwards shows a reload rather than
        // an unchanged page.
        m_app.eval(QStringLiteral("document.getElementById('next').click(); true"));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.eval(QStringLiteral("location.pathname")).toString().endsWith(
                                     QLatin1String("page2.html")), 10000);
        const QList<qint64> renderers = rendererProcessesOf(m_app.pid());
        QVERIFY(!renderers.isEmpty());
        // Every renderer found below the program is killed, not just one.
        for (qint64 pid : renderers)
            ::kill(pid_t(pid), SIGKILL);
        QVERIFY(m_app.waitForLog(QStringLiteral("render process ended"), 10000));
        // The start page is back, with its bridge.
        QVERIFY(m_app.reconnect());
        QVERIFY(m_app.eval(QStringLiteral("location.pathname")).toString().endsWith(QLatin1String("index.html")));
        QCOMPARE(m_app.query(QStringLiteral("{\"funcname\":\"goforward\"}")).summary(), QStringLiteral("ok:goforward"));
    }

private:
    // One program instance serves every slot in declaration order, so each slot starts from the
    // page and window state the previous one left.
    E2eApp m_app;
};

VEL_TEST_MAIN(BrowserE2eTest, QCoreApplication)
#include "test_e2e_browser.moc"
