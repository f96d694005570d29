// Profile commands sent by the page of the real program: edits stay in memory until "savexml"
// or a minimise request writes them, whole, with tab indent and CR LF line ends.
#include "E2eApp.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include "TestSuites.h"

#include <QCoreApplication>
#include <QtTest>

namespace {

// Tests talk to one running program through compact JSON requests built by request(), with
// fixture() giving the original bytes of the mouse profile for before and after comparisons.
// initTestCase seeds two profile files before the program starts, and cleanupTestCase expects exit
// code 0. All tests share that one process, but each edits its own file, so their edits do not
// mix. The last test feeds a costly XPath query to a page script and checks that other requests
// and page timers still run while it is stopped.
const char mouseFixture[] = VELMORA_FIXTURES "/profiles/mouse-crlf-with-comment.xml";
const char savedPath[] = "view/device/M1/xml/profile.xml";
const char minimisedPath[] = "view/device/M1/xml/lights.xml";
const char manyPath[] = "view/device/M1/xml/many.xml";
const QByteArray lightsProfile = "<?xml version=\"1.0\"?>\r\n<lights>\r\n\t<color r=\"1\" />\r\n</lights>\r\n";

// If the fixture cannot be opened, this returns an empty array, so the seeded file and every
// comparison against fixture() then use empty bytes.
QByteArray fixture()
{
    QFile file(QString::fromLatin1(mouseFixture));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// args is taken by value, so the caller's object is left as it was, and funcname is added last, so
// it replaces any funcname key the caller passed.
QString request(const QString &funcname, QJsonObject args = {})
{
    args.insert(QStringLiteral("funcname"), funcname);
    return QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact));
}

} // namespace

class ProfilesE2eTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_app.writeFile(savedPath, fixture());
        m_app.writeFile(minimisedPath, lightsProfile);
        m_app.useTestPage();
        QVERIFY2(m_app.start(), "the program did not show its page");
    }

    void cleanupTestCase() { QCOMPARE(m_app.stop(), 0); }

    void editsReachTheFileOnSavexml()
    {
        // The same key object addresses the element for both the edit and the later queryProfile,
        // so both reach the same element.
        const QJsonObject key{{"filePath", savedPath}, {"xpath", "//key[@id='2']"}};
        QJsonObject modify = key;
        // Attribute names and values are split on ';' and paired by position, so label=middle and
        // code=0x03,0x00; the value itself contains a comma, which is why ';' separates them.
        modify.insert("attribute", "label;code");
        modify.insert("attributeValue", "middle;0x03,0x00");
        QCOMPARE(m_app.query(request("modifyProfile", modify)).summary(), QString("ok:modifyProfile success!"));
        // The expected saved text below has no codes element, which shows this removal was kept.
        QCOMPARE(m_app.query(request("modifyRemoveProfile", {{"filePath", savedPath}, {"xpath", "//codes"}})).summary(),
                 QString("ok:modifyRemoveProfile success"));
        QCOMPARE(m_app.query(request("queryProfile", key)).summary(),
                 QString("ok:<key id=\"2\" code=\"0x03,0x00\" label=\"middle\" />\n"));
        // The file on disk still holds the fixture's exact bytes after three edits.
        QCOMPARE(m_app.readFile(savedPath), fixture());

        QCOMPARE(m_app.query(request("savexml")).summary(), QString("ok:save xml success"));
        const QByteArray expected = "<?xml version=\"1.0\"?>\r\n"
                                    "<profile name=\"default\">\r\n"
                                    "\t<keys>\r\n"
                                    "\t\t<key id=\"1\" code=\"0x01,%,0x00,%\" label=\"left\" />\r\n"
                                    "\t\t<key id=\"2\" code=\"0x03,0x00\" label=\"middle\" />\r\n"
                                    "\t\t<key id=\"3\" code=\"0x03\" />\r\n"
                                    "\t</keys>\r\n"
                                    "\t<lights mode=\"breathing\" speed=\"3\">\r\n"
                                    "\t\t<color r=\"255\" g=\"0\" b=\"0\" />\r\n"
                                    "\t\t<color r=\"0\" g=\"0\" b=\"255\" />\r\n"
                                    "\t</lights>\r\n"
                                    "\t<title>Main</title>\r\n"
                                    "</profile>\r\n";
        QCOMPARE(m_app.readFile(savedPath), expected);
    }

    void minimiseRequestWritesPendingProfiles()
    {
        QJsonObject modify{{"filePath", minimisedPath}, {"xpath", "//color"}};
        modify.insert("attribute", "r");
        modify.insert("attributeValue", "200");
        QCOMPARE(m_app.query(request("modifyProfile", modify)).summary(), QString("ok:modifyProfile success!"));
        QCOMPARE(m_app.readFile(minimisedPath), lightsProfile);

        // The answer to minisizeWindow is not checked and has a short 1000 ms limit; the write is
        // found instead by polling the file for up to 10 s.
        m_app.query(QStringLiteral(R"({"funcname":"minisizeWindow"})"), 1000);
        const QByteArray expected = "<?xml version=\"1.0\"?>\r\n<lights>\r\n\t<color r=\"200\" />\r\n</lights>\r\n";
        QVERIFY(E2eApp::waitUntil([&] { return m_app.readFile(minimisedPath) == expected; }, 10000));
    }

    // A query that would run for minutes fails after 2 s; meanwhile the client answers the page's
    // other requests.
    void runawayQueryLeavesTheClientResponsive()
    {
        // 3000 elements: the nested count() predicates repeat //k inside //k, so the work grows
        // about as 3000 × 3000 × 3000 steps, far beyond the 2 s limit.
        m_app.writeFile(manyPath, "<r>" + QByteArray("<k a=\"xxxxxxxxxx\"/>").repeated(3000) + "</r>");
        // The promise resolves only after three notes. Their order shows that getConf was answered
        // and the 500 ms page timer fired before the slow query failed.
        const QString script =
            "new Promise(resolve => {"
            "  const order = [];"
            "  const note = what => { order.push(what); if (order.length === 3) resolve(order); };"
            "  cefQuery({request: JSON.stringify({funcname: 'queryProfile', filePath: '%1', xpath: '%2'}),"
            "            onSuccess: () => note('slow: answered'), onFailure: (code, text) => note('slow: ' + text)});"
            "  cefQuery({request: JSON.stringify({funcname: 'getConf'}),"
            "            onSuccess: () => note('getConf'), onFailure: () => note('getConf failed')});"
            "  setTimeout(() => note('page timer'), 500);"
            "})";
        const QJsonValue order =
            m_app.eval(script.arg(QLatin1String(manyPath), QLatin1String("//k[count(//k[count(//k) > 0]) > 0]")), 20000);
        QCOMPARE(order.toArray(), QJsonArray({"getConf", "page timer", "slow: queryProfile load xml file failed!"}));
        QVERIFY(m_app.log().contains("profile query stopped after 2000 ms"));
    }

private:
    E2eApp m_app;
};

VEL_TEST_MAIN(ProfilesE2eTest, QCoreApplication)
#include "test_e2e_profiles.moc"
