// Pop-up views of the real program: one window per address, their pages use the bridge, talk to
// the main page and close; the testTool shortcut opens the test tool the settings name.
#include "E2eApp.h"
#include "XDesktop.h"

#include "TestSuites.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QtTest>

namespace {

// The testTool attributes are what the shortcut test relies on: its key, the page with its query
// (matched later through pageTargets) and an oversized size to be fitted; the getConf checks also
// look for Ctrl+Shift+F8 from this text.
const char kConf[] =
    "<?xml version=\"1.0\"?>\r\n<root>\r\n"
    "\t<client version=\"1.0.0\" autoStart=\"false\" fastSwitch=\"Ctrl+Shift+F7\" testTool=\"Ctrl+Shift+F8\" "
    "testToolRurl=\"/view/popup-two.html?from=shortcut\" testToolSize=\"5000,300\" closeFunc=\"hide\" "
    "synchronize=\"0\" />\r\n</root>\r\n";

// Size is a "width,height" text, so openView("/view/popup-one.html", "420,500") asks for a 420x500
// window; both arguments go into the JSON unescaped, so they must hold no quote or backslash.
QString openView(const QString &relativeUrl, const QString &size)
{
    return QStringLiteral("{\"funcname\":\"openView\",\"relativeUrl\":\"%1\",\"size\":\"%2\"}").arg(relativeUrl, size);
}

} // namespace

class PopUpsE2eTest : public QObject
{
    Q_OBJECT

private slots:
    // Every file is written before start(), so the program finds the pages, conf.xml and
    // secret.html when it starts; secret.html lies outside view/ and its title is the one the
    // refusal test looks for.
    void initTestCase()
    {
        m_app.useTestPage();
        for (const char *page : {"popup-one.html", "popup-two.html"}) {
            QFile file(QStringLiteral(VELMORA_POPUP_PAGES "/") + QLatin1String(page));
            QVERIFY(file.open(QIODevice::ReadOnly));
            m_app.writeFile(QStringLiteral("view/") + QLatin1String(page), file.readAll());
        }
        m_app.writeFile(QStringLiteral("Resources/profiles/conf.xml"), kConf);
        m_app.writeFile(QStringLiteral("secret.html"), "<title>Velmora not a view</title>");
        QVERIFY(m_app.start());
    }

    void cleanupTestCase() { QCOMPARE(m_app.stop(), 0); }

    // QtTest runs these slots in their declared order against one running program, so each test
    // starts with the windows the previous one left; this one leaves pop-up one open.
    void oneWindowPerAddress()
    {
        // No answer either time: the page learns of the pop-up by seeing it.
        QCOMPARE(m_app.query(openView("/view/popup-one.html", "420,500"), 500).summary(), QStringLiteral("none"));
        QVERIFY(E2eApp::waitUntil([] { return popUps("one").size() == 1; }, 15000));
        QCOMPARE(XDesktop::windowSize(popUps("one").first()), QSize(420, 500));

        // The answer is ignored; the wait gives a second window time to appear before the counts
        // show that the address reused its window and page.
        m_app.query(openView("/view/popup-one.html", "600,600"), 500);
        QTest::qWait(1000);
        QCOMPARE(popUps("one").size(), 1);
        QCOMPARE(pageTargets("popup-one.html"), 1);
    }

    // Uses pop-up one opened by oneWindowPerAddress and waits for the bridge to be injected into
    // its page before querying from it.
    void popUpPagesUseTheBridgeAndReachTheMainPage()
    {
        QVERIFY(E2eApp::waitUntil([this] {
            return m_app.evalIn("popup-one.html", "typeof cefQuery === 'function'").toBool();
        }, 15000));
        QVERIFY(m_app.queryIn("popup-one.html", "{\"funcname\":\"getConf\"}").summary().contains("Ctrl+Shift+F8"));

        QCOMPARE(m_app.queryIn("popup-one.html", "{\"funcname\":\"sendMsgToMainBrowser\",\"msg\":\"from the pop-up\"}")
                     .summary(),
                 QStringLiteral("ok:sendMsgToMainBrowser success"));
        // The main page gets the message as the single argument of an onBrowserMsg event, hence
        // the one-element array.
        const QJsonArray messages = m_app.waitForEvents("onBrowserMsg", 1);
        QVERIFY(messages.contains(QJsonArray{"from the pop-up"}));
    }

    // The getConf queries after each close show that requests from the main page are answered
    // again; the last step reopens pop-up one for the next test.
    void closeViewClosesThePopUpAndTheMainPageListensAgain()
    {
        QCOMPARE(m_app.queryIn("popup-one.html", "{\"funcname\":\"closeView\"}", 500).summary(), QStringLiteral("none"));
        QVERIFY(E2eApp::waitUntil([] { return popUps("one").isEmpty(); }, 10000));
        QCOMPARE(pageTargets("popup-one.html"), 0);
        QVERIFY(m_app.query("{\"funcname\":\"getConf\"}").summary().startsWith("ok:"));

        // Without a pop-up it only gives the requests back to the main page.
        m_app.query("{\"funcname\":\"closeView\"}", 300);
        QVERIFY(m_app.query("{\"funcname\":\"getConf\"}").summary().startsWith("ok:"));

        // Closed, the address opens again.
        m_app.query(openView("/view/popup-one.html", "420,500"), 300);
        QVERIFY(E2eApp::waitUntil([] { return popUps("one").size() == 1; }, 15000));
    }

    // The first wait relies on the pop-up reopened at the end of the previous test; closing it
    // through the desktop must leave the same state as closeView, and the test ends with no pop-up
    // open.
    void aPopUpClosedByTheDesktopCanOpenAgain()
    {
        QVERIFY(E2eApp::waitUntil([] { return popUps("one").size() == 1; }, 15000));
        XDesktop::closeWindow(popUps("one").first());
        QVERIFY(E2eApp::waitUntil([] { return popUps("one").isEmpty(); }, 10000));
        QVERIFY(m_app.query("{\"funcname\":\"getConf\"}").summary().startsWith("ok:"));

        m_app.query(openView("/view/popup-one.html", "420,500"), 300);
        QVERIFY(E2eApp::waitUntil([] { return popUps("one").size() == 1; }, 15000));
        m_app.queryIn("popup-one.html", "{\"funcname\":\"closeView\"}", 300);
        QVERIFY(E2eApp::waitUntil([] { return popUps("one").isEmpty(); }, 10000));
    }

    // The four requests cover an address outside view/, a ".." escape into the same file, a
    // missing page and a size with one number; none answers, and the wait gives a wrongly opened
    // window time to appear before the title check.
    void addressesOutsideViewAndSizesWithoutHeightOpenNothing()
    {
        const QStringList refused{openView("/secret.html", "400,400"), openView("/view/../secret.html", "400,400"),
                                  openView("/view/missing.html", "400,400"),
                                  openView("/view/popup-two.html", "400")};
        for (const QString &request : refused)
            QCOMPARE(m_app.query(request, 300).summary(), QStringLiteral("none"));
        QTest::qWait(1500);
        QVERIFY(XDesktop::visibleWindows(QStringLiteral("^Velmora (pop-up two|not a view)$")).isEmpty());
        QCOMPARE(pageTargets("secret.html"), 0);
        QVERIFY(m_app.log().contains("openView: /secret.html is not one of the application's pages"));
    }

    void testToolShortcutOpensTheTestToolFitted()
    {
        // xdotool sends the keys to the display the program runs on, as a user pressing the
        // shortcut would.
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+shift+F8")});
        QVERIFY(E2eApp::waitUntil([] { return popUps("two").size() == 1; }, 15000));
        const QSize size = XDesktop::windowSize(popUps("two").first());
        // 5000 wide does not fit the 1600 pixel screen; 300 high is below the least window height.
        QVERIFY2(size.width() <= 1600 && size.height() == 480,
                 qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        // Matching the query part proves the page came from testToolRurl and not from a plain
        // openView.
        QCOMPARE(pageTargets("popup-two.html?from=shortcut"), 1);
        m_app.queryIn("popup-two.html", "{\"funcname\":\"closeView\"}", 300);
        QVERIFY(E2eApp::waitUntil([] { return popUps("two").isEmpty(); }, 10000));
    }

private:
    // Matches whole window titles, so "one" does not match a title such as "Velmora pop-up one
    // two".
    static QStringList popUps(const char *which)
    {
        return XDesktop::visibleWindows(QStringLiteral("^Velmora pop-up %1$").arg(QLatin1String(which)));
    }

    // A substring match: "popup-one.html" also counts URLs that carry a query after it.
    int pageTargets(const QString &urlPart)
    {
        const QStringList targets = m_app.pageTargets();
        return int(std::count_if(targets.begin(), targets.end(),
                                 [&](const QString &url) { return url.contains(urlPart); }));
    }

    // One program run shared by every test, from initTestCase to cleanupTestCase.
    E2eApp m_app;
};

VEL_TEST_MAIN(PopUpsE2eTest, QCoreApplication)
#include "test_e2e_popups.moc"
