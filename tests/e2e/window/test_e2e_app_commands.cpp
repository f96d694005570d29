// The window and system commands of the real program, checked where a user would notice them: the
// page the main window shows, the X server's pointer control (xset), the keyboard layout (XKB) and
// the window or the process going away with "closeApp".
#include "E2eApp.h"
#include "XDesktop.h"

#include "TestSuites.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include <X11/XKBlib.h>

namespace {

// Drives the running program through its query channel and checks each command's effect outside
// the program: the page location, the xset pointer values, the XKB layout list and locked group,
// and the main window or process. The helpers build compact JSON requests and read X state back
// with xset, setxkbmap and Xlib. QtTest runs the slots in declared order, and several tests depend
// on it: the mouse rows build on each other's server state, the settings test reads the speed they
// left behind, and the close test, which ends the program, comes last. The written config starts
// with closeFunc set to hide.
const char kConf[] =
    "<?xml version=\"1.0\"?>\r\n<root>\r\n"
    "\t<client version=\"1.0.0\" autoStart=\"false\" fastSwitch=\"\" testTool=\"\" closeFunc=\"hide\" "
    "synchronize=\"0\" />\r\n</root>\r\n";

// Serializes the object as compact JSON text, for example {"funcname":"closeApp"}, the form passed
// to query().
QString request(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// "acceleration:  4/1    threshold:  4" of xset q.
QString pointerControl()
{
    // Runs xset q and captures the two tokens after acceleration: and threshold:, so the example
    // above yields "4/1 4"; with no match both captures are empty and the result is a single
    // space.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("acceleration:\\s+(\\S+)\\s+threshold:\\s+(\\S+)"))
                                              .match(XDesktop::output(QStringLiteral("xset"), {QStringLiteral("q")}));
    return match.captured(1) + QLatin1Char(' ') + match.captured(2);
}

QString layouts()
{
    // Takes the comma-separated layout list, such as "de,us", from the layout line of setxkbmap
    // -query.
    const QString query = XDesktop::output(QStringLiteral("setxkbmap"), {QStringLiteral("-query")});
    return QRegularExpression(QStringLiteral("layout:\\s+(\\S+)")).match(query).captured(1);
}

int lockedGroup()
{
    // Asks the X server for the core keyboard's locked XKB group; groups count from 0, so 1 means
    // the second layout in the list.
    Display *display = XOpenDisplay(nullptr);
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    XCloseDisplay(display);
    return state.locked_group;
}

} // namespace

class AppCommandsE2eTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_app.useTestPage();
        m_app.writeFile(QStringLiteral("Resources/profiles/conf.xml"), kConf);
        QVERIFY(m_app.start());
    }

    void cleanupTestCase()
    {
        // Puts the pointer and the keyboard back to defaults, because these changes live in the X
        // server and outlast the program.
        QProcess::execute(QStringLiteral("xset"), {QStringLiteral("m"), QStringLiteral("default")});
        QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us")});
        m_app.stop();
    }

    void loadurlShowsPagesOfViewOnly()
    {
        // An empty URL, a file outside view and a missing page each get no answer within 300 ms
        // (summary "none") and instead raise one loadUrlError event.
        for (const char *url : {"", "/Resources/profiles/conf.xml", "/view/missing.html"})
            QCOMPARE(m_app.query(request({{"funcname", "loadurl"}, {"url", url}}), 300).summary(), QStringLiteral("none"));
        const QJsonArray messages = m_app.waitForEvents(QStringLiteral("onBrowserMsg"), 3);
        QCOMPARE(messages, (QJsonArray{QJsonArray{"loadUrlError"}, QJsonArray{"loadUrlError"}, QJsonArray{"loadUrlError"}}));
        // None of the three requests moved the page off index.html.
        QVERIFY(m_app.eval(QStringLiteral("location.pathname")).toString().endsWith("index.html"));

        // A page that exists under view does load; the wait polls until the document is complete
        // and its path ends in page2.html.
        m_app.query(request({{"funcname", "loadurl"}, {"url", "/view/page2.html"}}), 300);
        QVERIFY(E2eApp::waitUntil([this] {
            return m_app.eval(QStringLiteral("document.readyState === 'complete' && location.pathname")).toString()
                .endsWith("page2.html");
        }, 10000));
    }

    void mouseSpeedReachesThePointerControl_data()
    {
        QTest::addColumn<int>("speednum");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("pointer"); // X's acceleration factor and threshold afterwards
        // In turn: each row starts where the one before left the server.
        QTest::newRow("2") << 2 << "ok:modifyMouseSpeed success" << "4/1 4";
        QTest::newRow("1") << 1 << "ok:modifyMouseSpeed success" << "2/1 7";
        QTest::newRow("3") << 3 << "ok:modifyMouseSpeed success" << "2/1 4";
        // Speed 0 is refused, yet the pointer still changes to 1/1 0; the two later refused rows
        // expect that same value, which shows they change nothing.
        QTest::newRow("0 changes the acceleration, speed 0 fails") << 0 << "fail:0:modifyMouseSpeed failed" << "1/1 0";
        QTest::newRow("4 changes nothing") << 4 << "fail:0:modifyMouseSpeed failed" << "1/1 0";
        QTest::newRow("-1 changes nothing") << -1 << "fail:0:modifyMouseSpeed failed" << "1/1 0";
    }

    void mouseSpeedReachesThePointerControl()
    {
        QFETCH(int, speednum);
        QFETCH(QString, answer);
        QFETCH(QString, pointer);
        // The answer must match exactly, and then xset must show the row's values.
        QCOMPARE(m_app.query(request({{"funcname", "modifyMouseSpeed"}, {"speednum", speednum}})).summary(), answer);
        QCOMPARE(pointerControl(), pointer);
    }

    void speedAndWheelLinesAreKeptInTheUserSettings()
    {
        // 5 is accepted and -2 is refused, so 5 is the value expected in the file.
        QCOMPARE(m_app.query(request({{"funcname", "modifyMouseScrollLines"}, {"linenum", 5}})).summary(),
                 QStringLiteral("ok:modifyMouseScrollLines success"));
        QCOMPARE(m_app.query(request({{"funcname", "modifyMouseScrollLines"}, {"linenum", -2}})).summary(),
                 QStringLiteral("fail:0:modifyMouseScrollLines failed"));
        // The settings file is read from the application's config directory, so it shows what the
        // program itself wrote.
        const QSettings stored(m_app.filePath(QStringLiteral("config/velmora/pointer.ini")), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("wheel/scrollLines")).toInt(), 5);
        // The last speed that was accepted (3: speed 0 is refused).
        QCOMPARE(stored.value(QStringLiteral("pointer/speed")).toInt(), 3);
    }

    void setImeMakesTheUsLayoutActive_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("group");
        QTest::newRow("added to the layouts") << "de" << "de,us" << 1;
        QTest::newRow("already among them") << "fr,us" << "fr,us" << 1;
    }

    void setImeMakesTheUsLayoutActive()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, group);
        // Starts from the row's layout list; setIME must leave us in the list, appended only when
        // it is missing, and lock group 1, which is us in both rows.
        QCOMPARE(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), before}), 0);
        QCOMPARE(m_app.query(request({{"funcname", "setIME"}})).summary(), QStringLiteral("ok:setIME success!"));
        QCOMPARE(layouts(), after);
        QCOMPARE(lockedGroup(), group);
    }

    void closeAppHidesTheWindowOrEndsTheProgram()
    {
        // The window is matched by its exact title.
        QVERIFY(!XDesktop::visibleWindows(QStringLiteral("^Velmora Hub$")).isEmpty());
        // With closeFunc set to hide by kConf, closeApp only hides the window; the later getConf
        // answer shows the program is still running.
        QCOMPARE(m_app.query(request({{"funcname", "closeApp"}})).summary(), QStringLiteral("ok:modify conf sucess"));
        QVERIFY(E2eApp::waitUntil([] { return XDesktop::visibleWindows(QStringLiteral("^Velmora Hub$")).isEmpty(); },
                                  5000));
        QVERIFY(m_app.query(request({{"funcname", "getConf"}})).summary().startsWith("ok:"));

        // Switching closeFunc to closeapp makes the next closeApp end the process.
        QCOMPARE(m_app.query(request({{"funcname", "setConf"}, {"confKey", "closeFunc"}, {"confValue", "closeapp"}}))
                     .summary(),
                 QStringLiteral("ok:modify conf sucess"));
        // The answer is not checked, because the process may be gone before it is sent.
        m_app.query(request({{"funcname", "closeApp"}}), 1000);
        int exitCode = -1;
        // The program must exit within 15 s with code 0.
        QVERIFY(m_app.waitForExit(15000, &exitCode));
        QCOMPARE(exitCode, 0);
    }

private:
    E2eApp m_app;
};

VEL_TEST_MAIN(AppCommandsE2eTest, QCoreApplication)
#include "test_e2e_app_commands.moc"
