// Macros and input in the real program, seen from the page: the output backend it chose, keys
// recorded from xdotool, device hotkeys written to conf.xml, and a recorded macro bound to a key
// of a simulated keyboard (strokes through the FIFO) typed into the page through XTest.
#include "E2eApp.h"
#include "StrokeFifo.h"
#include "TestSuites.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {

// Reads a file below the fixtures folder; a missing one gives empty bytes.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(VELMORA_FIXTURES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The simulated keyboard's id as it appears in stroke lines, matching VELMORA_FAKE_HID 1234:ABCD.
const char kKeyboard[] = "HID\\VID_1234&PID_ABCD";
// The profile the macro is built in, relative to the copied application folder; initTestCase
// starts it as an empty <conf /> root.
const char kConfiguration[] = "view/device/OTHERKB/xml/configuration.xml";

// Set-1 make codes of the keys the test types, as HID usages (the page's own table does this).
const QHash<int, QString> kUsageOfScanCode = {{35, "0b"}, {23, "0c"}, {30, "04"}};

// The same quoting as the harness: a JavaScript and JSON string literal with quotes, so paths and
// xpaths can be placed into request JSON.
QString quoted(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

} // namespace

class MacrosE2eTest : public QObject
{
    Q_OBJECT

private:
    E2eApp m_app;

    // The FIFO path handed to the program in VELMORA_FAKE_STROKES; lines written here arrive as
    // strokes of the simulated keyboard.
    QString fifo() const { return m_app.filePath(QStringLiteral("strokes.fifo")); }

    // The summary of one query with the default 5 s wait, such as "ok:1" or "none".
    QString answer(const QString &request) { return m_app.query(request).summary(); }

    bool writeStroke(const QByteArray &line) { return StrokeFifo(fifo()).write(line); }

    // The page's text field has the keyboard focus: in the page and on the X display.
    void focusField()
    {
        // The field and its key log are created only once; later calls just empty and refocus
        // them. window.__keys records the code of each keydown.
        m_app.eval(QStringLiteral(
            "if (!document.getElementById('field')) {"
            "  document.body.insertAdjacentHTML('beforeend', '<input id=\"field\">');"
            "  window.__keys = [];"
            "  document.getElementById('field').addEventListener('keydown', e => window.__keys.push(e.code));"
            "}"
            "document.getElementById('field').value = ''; window.__keys.length = 0;"
            "document.getElementById('field').focus(); true"));
        // XTest input goes to the focused X window, so the main window is focused as well, and
        // xdotool must exit with 0.
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                   {"search", "--onlyvisible", "--name", "^Velmora Hub$", "windowfocus", "--sync"}),
                 0);
    }

    QString fieldText() { return m_app.eval(QStringLiteral("document.getElementById('field').value")).toString(); }

    void addProfileElement(const QString &xpath, const QString &name, const QString &attributes, const QString &values)
    {
        // Each call appends one element through the bridge; attribute names and values are
        // ;-separated lists in matching order, such as "task;value" with "down;0b".
        QCOMPARE(answer(QStringLiteral(R"({"funcname":"modifyAddProfile","filePath":%1,"xpath":%2,"addNodeName":%3,)"
                                       R"("attribute":%4,"attributeValue":%5})")
                            .arg(quoted(kConfiguration), quoted(xpath), quoted(name), quoted(attributes), quoted(values))),
                 QStringLiteral("ok:modifyAddProfile success"));
    }

private slots:
    void initTestCase()
    {
        // Fixtures and environment must be in place before start(): the simulated devices come
        // from sim.json and their strokes from the FIFO.
        m_app.writeFile(QStringLiteral("sim.json"), fixture("device/sim-keyboard-and-mouse.json"));
        m_app.writeFile(QStringLiteral("Resources/profiles/conf.xml"), fixture("macros/conf-macros.xml"));
        m_app.writeFile(QLatin1String(kConfiguration), "<?xml version=\"1.0\"?>\n<conf />\n");
        m_app.environment().insert(QStringLiteral("RIZER_SIM_CONFIG"), m_app.filePath(QStringLiteral("sim.json")));
        m_app.environment().insert(QStringLiteral("RIZER_SIM_SOCKET"), m_app.filePath(QStringLiteral("rizer.sock")));
        m_app.environment().insert(QStringLiteral("VELMORA_FAKE_STROKES"), fifo());
        m_app.environment().insert(QStringLiteral("VELMORA_FAKE_HID"), QStringLiteral("1234:ABCD"));
        m_app.useTestPage();
        QVERIFY2(m_app.start(), "the program did not show its page");
    }

    // The program must exit with code 0 after SIGTERM.
    void cleanupTestCase() { QCOMPARE(m_app.stop(), 0); }

    void theOutputBackendAndWhyAreLoggedOnce()
    {
        const QString log = m_app.log();
        // Exactly one line may name the output device; it must name XTest and the reason uinput is
        // not used.
        QCOMPARE(log.count(QStringLiteral("virtual output device")), 1);
        QVERIFY2(log.contains(QStringLiteral("Application Info: virtual output device: X11 XTest on display ")),
                 qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("; uinput not used: /dev/uinput: No such file or directory")));
    }

    void keysPressedWhileRecordingReachThePageInOrderWithPauses()
    {
        QCOMPARE(answer(R"({"funcname":"startRecord"})"), QStringLiteral("ok:startRecord success!"));
        const int before = m_app.events(QStringLiteral("macroItem")).size();
        QCOMPARE(QProcess::execute("xdotool", {"keydown", "h"}), 0);
        QTest::qWait(150);
        QCOMPARE(QProcess::execute("xdotool", {"keyup", "h"}), 0);
        QTest::qWait(300);
        QCOMPARE(QProcess::execute("xdotool", {"key", "i"}), 0);
        // Seven items are expected: h down, pause, h up, pause, i down, pause, i up.
        QJsonArray items = m_app.waitForEvents(QStringLiteral("macroItem"), before + 7);
        QCOMPARE(answer(R"({"funcname":"stopRecord"})"), QStringLiteral("ok:stopRecord success"));
        // A key typed after stopRecord must add nothing; the 300 ms wait gives a stray event time
        // to arrive.
        QCOMPARE(QProcess::execute("xdotool", {"key", "j"}), 0);
        QTest::qWait(300);
        QCOMPARE(m_app.events(QStringLiteral("macroItem")).size(), before + 7);

        QStringList got;
        for (int i = before; i < items.size(); ++i) {
            const QJsonArray item = items.at(i).toArray();
            // For a pause (type "2") only the word is compared, since its length varies. Key items
            // compare all four fields, such as "0 1 35 0" for h pressed.
            got.append(item.at(0).toString() == "2" ? QStringLiteral("pause")
                                                    : QStringLiteral("%1 %2 %3 %4").arg(item.at(0).toString(), item.at(1).toString(),
                                                                                       item.at(2).toString(), item.at(3).toString()));
        }
        QCOMPARE(got, (QStringList{"0 1 35 0", "pause", "0 0 35 0", "pause", "0 1 23 0", "pause", "0 0 23 0"}));
        // The first pause follows the 150 ms hold of h, and the second the 300 ms gap before i.
        // The lower bounds leave a little timer slack, and the upper bounds leave room for a slow
        // machine.
        const int held = items.at(before + 1).toArray().at(1).toString().toInt();
        const int between = items.at(before + 3).toArray().at(1).toString().toInt();
        QVERIFY2(held >= 130 && held < 1000, qPrintable(QString::number(held)));
        QVERIFY2(between >= 280 && between < 1500, qPrintable(QString::number(between)));
    }

    void deviceHotkeysAreListedAndKeptInConf()
    {
        QCOMPARE(answer(R"({"funcname":"getHotKey"})"),
                 QStringLiteral(R"(ok:[{"deviceId":"VK870-0001","deviceName":"VK870","hotkey":"Ctrl+Alt+K","isconflict":"1"},)"
                                R"({"deviceId":"VM310-0001","deviceName":"VM310","hotkey":"","isconflict":"1"}])"));
        QCOMPARE(answer(R"({"funcname":"setHotKey","deviceId":"VM310-0001","hotkey":"Ctrl+Shift+Alt+M"})"),
                 QStringLiteral("ok:1"));
        // The new hotkey is saved in conf.xml as a GHotKey attribute on the VM310 element, with
        // CRLF line ends.
        QVERIFY(m_app.readFile(QStringLiteral("Resources/profiles/conf.xml"))
                    .contains("productCN=\"VM310\" description=\"\" device=\"VM310\" GHotKey=\"Ctrl+Shift+Alt+M\" />\r\n"));
        // A combination the first device holds cannot be taken again.
        QCOMPARE(answer(R"({"funcname":"setHotKey","deviceId":"VM310-0001","hotkey":"Ctrl+Alt+K"})"), QStringLiteral("ok:0"));
        // After the refused attempt, the entry holding Ctrl+Alt+K must report isconflict "0".
        QVERIFY(answer(R"({"funcname":"getHotKey"})").contains(R"("hotkey":"Ctrl+Alt+K","isconflict":"0")"));
        // Without a hotkey field no answer comes, so the query reports none after its 5 s wait.
        QCOMPARE(answer(R"({"funcname":"setHotKey","deviceId":"VM310-0001"})"), QStringLiteral("none"));
    }

    // The demo's road: record two keys, bind them to a key of the simulated keyboard through the
    // profile commands, press that key, and see the page's field typed into.
    void aRecordedMacroBoundToAKeyIsTypedIntoThePage()
    {
        focusField();
        QCOMPARE(answer(R"({"funcname":"startRecord"})"), QStringLiteral("ok:startRecord success!"));
        const int before = m_app.events(QStringLiteral("macroItem")).size();
        QCOMPARE(QProcess::execute("xdotool", {"key", "h", "i"}), 0);
        const QJsonArray items = m_app.waitForEvents(QStringLiteral("macroItem"), before + 7);
        QCOMPARE(answer(R"({"funcname":"stopRecord"})"), QStringLiteral("ok:stopRecord success"));

        // The key element binds scan code 30, with 0, 0 and 1 for flag, playType and playCount;
        // each recorded item then becomes one task under it.
        addProfileElement("/conf", "key", "flag;scanCode;playType;playCount", "0;30;0;1");
        for (int i = before; i < before + 7; ++i) {
            const QJsonArray item = items.at(i).toArray();
            const QString type = item.at(0).toString();
            // For example, ["0","1","35","0"] becomes task down with value 0b, and a pause
            // ["2","140",…] becomes delayTime with value 140.
            const QString task = type == "2" ? "delayTime" : item.at(1).toString() == "1" ? "down" : "up";
            const QString value = type == "2" ? item.at(1).toString() : kUsageOfScanCode.value(item.at(2).toString().toInt());
            addProfileElement("/conf/key", "task", "task;value", task + ";" + value);
        }

        QCOMPARE(answer(R"({"funcname":"startVDevice"})"), QStringLiteral("ok:startVDevice success"));
        // The field is emptied and focused again before playback, so only what the macro types
        // ends up in it.
        focusField();
        // Pressing and releasing the bound key 30 should play the macro into the focused field.
        QVERIFY(writeStroke(QByteArray("key ") + kKeyboard + " 30 down"));
        QVERIFY(writeStroke(QByteArray("key ") + kKeyboard + " 30 up"));
        QTRY_COMPARE_WITH_TIMEOUT(fieldText(), QStringLiteral("hi"), 10000);
        QCOMPARE(m_app.eval(QStringLiteral("window.__keys.join(' ')")).toString(), QStringLiteral("KeyH KeyI"));
        // The bound key itself never reaches the system; an unbound one is passed on.
        QVERIFY(writeStroke(QByteArray("key ") + kKeyboard + " 31 down"));
        // A stroke the program passes on is appended to strokes.fifo.passed, so the test waits for
        // that file to appear.
        QTRY_VERIFY(QFile::exists(fifo() + ".passed"));
        QCOMPARE(m_app.readFile(QStringLiteral("strokes.fifo.passed")), QByteArray("key ") + kKeyboard + " 31 down\n");
    }

    void afterStopVDeviceBoundKeysDoNothing()
    {
        QCOMPARE(answer(R"({"funcname":"stopVDevice"})"), QStringLiteral("ok:stopVDevice success"));
        // Capture has let the simulated devices go: nobody reads their strokes.
        QVERIFY(!writeStroke(QByteArray("key ") + kKeyboard + " 30 down"));
        // keyMapChanged still answers after the virtual device is stopped.
        QCOMPARE(answer(R"({"funcname":"keyMapChanged"})"), QStringLiteral("ok:keyMapChanged success"));
    }
};

VEL_TEST_MAIN(MacrosE2eTest, QCoreApplication)
#include "test_e2e_macros.moc"
