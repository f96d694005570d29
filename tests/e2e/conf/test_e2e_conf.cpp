// The client settings seen from the page of the real program: conf.xml on disk, the autostart
// entry, a global shortcut set through setConf and pressed with xdotool, and the tray icon.
#include "E2eApp.h"
#include "OtherXClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include "TestSuites.h"

#include <QCoreApplication>
#include <QtTest>

#include <xcb/xcb.h>
#include <X11/keysym.h>

namespace {

// Shortcuts that no stock keymap binds to a server action (Ctrl+Alt+F<n> switches terminals).
const QByteArray kConf = "<?xml version=\"1.0\"?>\r\n<root>\r\n"
                         "\t<client version=\"1.0.0\" autoStart=\"false\" fastSwitch=\"Ctrl+Shift+F11\" "
                         "testTool=\"Ctrl+Shift+F12\" closeFunc=\"hide\" synchronize=\"0\" />\r\n"
                         "\t<defaultConf autoStart=\"false\" closeFunc=\"hide\" />\r\n</root>\r\n";

// Relative to the application directory of m_app.
const char kConfPath[] = "Resources/profiles/conf.xml";

// Builds a compact JSON request; confKey and confValue appear only when key is non-empty.
// QJsonObject orders keys alphabetically, so request("setConf", "closeFunc", "closeapp") gives
// {"confKey":"closeFunc","confValue":"closeapp","funcname":"setConf"}.
QString request(const QString &funcname, const QString &key = QString(), const QString &value = QString())
{
    QJsonObject object{{"funcname", funcname}};
    if (!key.isEmpty()) {
        object.insert("confKey", key);
        object.insert("confValue", value);
    }
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

class ConfE2eTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Written before start, so the program reads these shortcuts and closeFunc at startup.
        m_app.writeFile(kConfPath, kConf);
        m_app.useTestPage();
        QVERIFY2(m_app.start(), "the program did not show its page");
    }

    void cleanupTestCase() { QCOMPARE(m_app.stop(), 0); }

    void getConfReportsSettingsIdentityAndShortcuts()
    {
        const E2eApp::Answer answer = m_app.query(request("getConf"));
        QVERIFY2(answer.ok, qPrintable(answer.summary()));
        QVERIFY(answer.text.startsWith("[{\"IpAddress\":\""));
        const QJsonObject conf = QJsonDocument::fromJson(answer.text.toUtf8()).array().at(0).toObject();
        // getConf appends a flag to each shortcut: ",1" here, ",0" once another X client holds the
        // key, matching setConf's "ok:1" and "ok:0" answers below.
        QCOMPARE(conf.value("fastSwitch").toString(), QString("Ctrl+Shift+F11,1"));
        QCOMPARE(conf.value("testTool").toString(), QString("Ctrl+Shift+F12,1"));
        QCOMPARE(conf.value("closeFunc").toString(), QString("hide"));
        // MacAddress is either empty or uppercase hex pairs joined by colons.
        QVERIFY(QRegularExpression("^([0-9A-F]{2}(:[0-9A-F]{2})*)?$").match(conf.value("MacAddress").toString()).hasMatch());
    }

    void setConfRewritesConfXml()
    {
        QCOMPARE(m_app.query(request("setConf", "closeFunc", "closeapp")).summary(), QString("ok:modify conf sucess"));
        // The rewritten file must equal kConf byte for byte apart from the one attribute, so CRLF
        // line ends, tabs and attribute order are kept.
        QCOMPARE(m_app.readFile(kConfPath),
                 QByteArray(kConf).replace("closeFunc=\"hide\" synchronize", "closeFunc=\"closeapp\" synchronize"));
        // An unknown key is refused with this text.
        QCOMPARE(m_app.query(request("setConf", "noSuchKey", "x")).summary(), QString("fail:0:can't find conf name"));
    }

    void autoStartWritesAndRemovesTheEntry()
    {
        // The autostart entry lives under the XDG_CONFIG_HOME of the program's environment.
        const QString entry = m_app.environment().value("XDG_CONFIG_HOME") + "/autostart/velmora.desktop";
        QCOMPARE(m_app.query(request("setConf", "autoStart", "true")).summary(), QString("ok:modify conf sucess"));
        QFile file(entry);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(entry));
        // The Exec line quotes the program path and adds -autostart.
        QVERIFY(file.readAll().contains("Exec=\"" + m_app.filePath("Velclient").toUtf8() + "\" -autostart\n"));
        QCOMPARE(m_app.query(request("setConf", "autoStart", "false")).summary(), QString("ok:modify conf sucess"));
        QVERIFY(!QFile::exists(entry));
    }

    void shortcutSetThroughThePageFires()
    {
        // "ok:1" means the new shortcut is registered.
        QCOMPARE(m_app.query(request("setConf", "fastSwitch", "Ctrl+Shift+F10")).summary(), QString("ok:1"));
        QProcess::execute("xdotool", {"key", "ctrl+shift+F10"});
        // Pressing the new keys yields an onSwitchVirtualDevice event on the page, and the new
        // value is stored in conf.xml.
        QVERIFY(!m_app.waitForEvents("onSwitchVirtualDevice", 1).isEmpty());
        QVERIFY(m_app.readFile(kConfPath).contains("fastSwitch=\"Ctrl+Shift+F10\""));
    }

    void shortcutHeldByAnotherClientAnswersZero()
    {
        // Another X client grabs Ctrl+Shift+F9 first, so the program cannot get it.
        OtherXClient other(XK_F9, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT);
        QVERIFY(other.holding());
        QCOMPARE(m_app.query(request("setConf", "testTool", "Ctrl+Shift+F9")).summary(), QString("ok:0"));
        const E2eApp::Answer answer = m_app.query(request("getConf"));
        QVERIFY(answer.text.contains("\"testTool\":\"Ctrl+Shift+F9,0\""));
    }

    // Undoes the closeapp value set earlier; the defaults come from the defaultConf element of
    // kConf.
    void resetConfRestoresDefaults()
    {
        QCOMPARE(m_app.query(request("resetConf")).summary(), QString("ok:resetConf success"));
        QVERIFY(m_app.readFile(kConfPath).contains("closeFunc=\"hide\" synchronize"));
    }

private:
    // Shared by all slots, so settings changed by one slot are what the next one sees until
    // resetConf.
    E2eApp m_app;
};

VEL_TEST_MAIN(ConfE2eTest, QCoreApplication)
#include "test_e2e_conf.moc"
