// Only the application's own pages reach native commands, and they read only their own files.
#include "E2eApp.h"
#include "TestSuites.h"
#include "VendorServerProcess.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads /root of the settings file. It serves as the probe for whether the current page reaches
// native commands: a page that does gets "ok:<root>...", and one that does not gets no answer.
const QString kQueryConf = QStringLiteral(
    "{\"funcname\":\"queryProfile\",\"filePath\":\"Resources/profiles/conf.xml\",\"xpath\":\"/root\"}");

// An XMLHttpRequest for the address, as the page would make it: "ok" or "error".
QString xhr(const QString &url)
{
    // The promise resolves to "ok" when the body is not empty, "empty" when it is, and "error" on
    // a network error or when open or send throws. The rows below expect only "ok" or "error".
    return QStringLiteral(
               "new Promise(function (resolve) {"
               "  var x = new XMLHttpRequest();"
               "  x.onload = function () { resolve(x.responseText.length > 0 ? 'ok' : 'empty'); };"
               "  x.onerror = function () { resolve('error'); };"
               "  try { x.open('GET', '%1'); x.send(); } catch (e) { resolve('error'); }"
               "})")
        .arg(url);
}

// QVERIFY here returns from this helper alone. A failed open is recorded as a failure, but
// initTestCase still goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// All slots share a single program run and server: both are started in initTestCase and the
// program is stopped in cleanupTestCase. Any slot that navigates away goes back to the start page,
// so that the next slot finds it.
class TrustE2eTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QByteArray page = "<!doctype html><html><body><p>not ours</p></body></html>";
        // These pages live outside the program's folder; the vendor server serves this folder as
        // well, so remote.html can also be reached over HTTP.
        writeFile(m_elsewhere.filePath(QStringLiteral("remote.html")), page);
        writeFile(m_elsewhere.filePath(QStringLiteral("outside.html")), page);
        writeFile(m_elsewhere.filePath(QStringLiteral("secret.txt")), "secret");
        QVERIFY(m_server.start({QStringLiteral("--files"), m_elsewhere.path()}));
        m_app.useTestPage();
        QVERIFY(m_app.start());
    }

    void cleanupTestCase() { QCOMPARE(m_app.stop(), 0); }

    void ownPageReachesTheCommands()
    {
        QVERIFY(m_app.query(kQueryConf).summary().startsWith(QLatin1String("ok:<root>")));
    }

    void ownPageReadsOnlyItsOwnFiles_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("outcome");
        // Relative addresses resolve against the start page in view/. "recorder.js" therefore lies
        // inside view/, and "../Resources/..." lies beside it.
        QTest::newRow("a file of view/") << QStringLiteral("recorder.js") << "ok";
        QTest::newRow("a system file") << QStringLiteral("file:///etc/hostname") << "error";
        QTest::newRow("the settings beside view/") << QStringLiteral("../Resources/profiles/conf.xml") << "error";
        // The data function can already use this path because the temporary folder is created when
        // the test object is built.
        QTest::newRow("a file elsewhere") << QUrl::fromLocalFile(m_elsewhere.filePath("secret.txt")).toString()
                                          << "error";
    }

    void ownPageReadsOnlyItsOwnFiles()
    {
        QFETCH(QString, address);
        QFETCH(QString, outcome);
        QCOMPARE(m_app.eval(xhr(address)).toString(), outcome);
    }

    void framesGetNoChannel()
    {
        // The channel to native code exists in the top frame only, so an embedded page of any
        // origin cannot talk to it on the top page's behalf.
        m_app.eval(QStringLiteral("var f = document.createElement('iframe'); f.id = 'inner';"
                                  "f.srcdoc = '<p>inner</p>'; document.body.appendChild(f); true"));
        // Waits until the srcdoc frame has finished loading before its window is inspected.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_app.eval(QStringLiteral("document.getElementById('inner').contentDocument.readyState")).toString(),
            QStringLiteral("complete"), 5000);
        // If the frame had the web-channel transport, the expression would give true; otherwise it
        // gives typeof cefQuery. "undefined" is the one result in which both are absent.
        QCOMPARE(m_app.eval(QStringLiteral("var w = document.getElementById('inner').contentWindow;"
                                           "!!(w.qt && w.qt.webChannelTransport) || typeof w.cefQuery")).toString(),
                 QStringLiteral("undefined"));
    }

    void otherPagesCannotRunCommands_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("a remote page") << m_server.url(QStringLiteral("/files/remote.html"));
        QTest::newRow("a data: page") << QStringLiteral("data:text/html,<p>data</p>");
    }

    void otherPagesCannotRunCommands()
    {
        QFETCH(QString, address);
        QVERIFY(m_app.navigate(address));
        // The function still exists on a foreign page; it is only its requests that get no reply.
        // "none" means nothing answered within 1.5 s.
        QCOMPARE(m_app.eval(QStringLiteral("typeof cefQuery")).toString(), QStringLiteral("function"));
        QCOMPARE(m_app.query(kQueryConf, 1500).summary(), QStringLiteral("none"));
        // The log line is matched on the first 15 characters of the address, e.g.
        // "data:text/html," for the data row.
        QVERIFY(m_app.waitForLog(QStringLiteral("dropped the requests of %1").arg(address.left(15))));
        backToTheStartPage();
    }

    void pagesOutsideTheApplicationDoNotLoad()
    {
        const QString outside = QUrl::fromLocalFile(m_elsewhere.filePath(QStringLiteral("outside.html"))).toString();
        // The result of navigate is not checked, because this page is expected to be blocked.
        m_app.navigate(outside);
        QVERIFY(m_app.waitForLog(QStringLiteral("blocked a page's access to %1").arg(outside)));
        // The blocked file's text must not have reached the document.
        QVERIFY(!m_app.eval(QStringLiteral("document.body ? document.body.innerText : ''")).toString().contains(
            QLatin1String("not ours")));
        QCOMPARE(m_app.query(kQueryConf, 1500).summary(), QStringLiteral("none"));
        backToTheStartPage();
    }

private:
    // Loads view/index.html again and checks that commands answer, so that a later slot does not
    // start on a foreign or blocked page.
    void backToTheStartPage()
    {
        const QString start = QUrl::fromLocalFile(m_app.filePath(QStringLiteral("view/index.html"))).toString();
        QVERIFY(m_app.navigate(start));
        QVERIFY(m_app.query(kQueryConf).summary().startsWith(QLatin1String("ok:")));
    }

    QTemporaryDir m_elsewhere;
    VendorServerProcess m_server;
    E2eApp m_app;
};

VEL_TEST_MAIN(TrustE2eTest, QCoreApplication)
#include "test_e2e_trust.moc"
