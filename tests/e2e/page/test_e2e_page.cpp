// The shipped pages (view/) in the real program with the simulated devices: they load cleanly,
// follow devices coming and going, and what the user changes reaches conf.xml, the device and
// the key-map files.
#include "E2eApp.h"
#include "OtherXClient.h"
#include "PageDriver.h"
#include "TestSuites.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <X11/keysym.h>
#include <xcb/xcb.h>

// Qt Test case that shares one running program across all slots: initTestCase writes the fixtures
// and environment and starts it, each slot drives pages through m_page and checks conf.xml, the
// simulator or the key-map files, and cleanupTestCase needs exit code 0. Slots run in the order
// they are declared and some rely on state left by earlier ones; settingsShowTheirEffects, for
// instance, expects the Chinese language and the autostart file that settingsReachConfXml leaves
// behind.
class PageE2eTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every file and variable is in place before start, so the program and simulator read them
        // as they open.
        m_app.writeFile(QStringLiteral("sim.json"), fixture(QStringLiteral("page/sim-three-models.json")));
        m_app.writeFile(QStringLiteral("Resources/profiles/conf.xml"), shippedConf());
        // The fixture macros go into the mouse's key map; exportThenImportGivesTheSameMacros
        // compares against this same fixture.
        m_app.writeFile(kMouseKeyMap, fixture(QStringLiteral("page/keyboard-macros.xml")));
        // The simulator reads its devices from sim.json and listens on rizer.sock, the socket
        // PageDriver::rizerctl talks to.
        m_app.environment().insert(QStringLiteral("RIZER_SIM_CONFIG"), m_app.filePath(QStringLiteral("sim.json")));
        m_app.environment().insert(QStringLiteral("RIZER_SIM_SOCKET"), m_app.filePath(QStringLiteral("rizer.sock")));
        // Input capture reads a simulated keyboard of another maker, so macros can be switched on.
        m_app.environment().insert(QStringLiteral("VELMORA_FAKE_STROKES"), m_app.filePath(QStringLiteral("strokes.fifo")));
        m_app.environment().insert(QStringLiteral("VELMORA_FAKE_HID"), QStringLiteral("1234:ABCD"));
        // No vendor server answers there: the update check at start shows nothing.
        QVERIFY2(m_app.start({QStringLiteral("--api-server=http://127.0.0.1:9")}), "the program did not show its page");
        // With the Runtime and Log domains on, DevTools reports the console calls, exceptions and
        // log entries that pagesLoadWithoutErrors reads.
        m_app.devtools(QStringLiteral("Runtime.enable"));
        m_app.devtools(QStringLiteral("Log.enable"));
    }

    // The program must stop with exit code 0, so a crash or error exit during any slot fails here.
    void cleanupTestCase() { QCOMPARE(m_app.stop(), 0); }

    // Every shipped page, opened as the user would, logs no error and loads every file it names.
    void pagesLoadWithoutErrors_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("main page") << QStringLiteral("index.html#devices");
        QTest::newRow("settings") << QStringLiteral("index.html#settings");
        QTest::newRow("keyboard page") << QStringLiteral("device/VK870/index.html");
        // Rows include a model that is not plugged in and the folders with non-Latin names, opened
        // without a matching device.
        QTest::newRow("compact keyboard, not attached") << QStringLiteral("device/VK660/index.html");
        QTest::newRow("mouse page") << QStringLiteral("device/VM310/index.html");
        QTest::newRow("other keyboards") << QStringLiteral("device/我的键盘/index.html");
        QTest::newRow("other mice") << QStringLiteral("device/我的鼠标/index.html#tab=backup");
        QTest::newRow("quick settings") << QStringLiteral("device/VK870/seting.html");
        QTest::newRow("test tool") << QStringLiteral("testtool/index.html");
    }

    void pagesLoadWithoutErrors()
    {
        QFETCH(QString, address);
        QVERIFY(m_app.openPage(address));
        // Ready means the body has children and no "Looking" or "Reading" is left; on timeout the
        // page text becomes the failure message.
        QVERIFY2(m_page.waitFor(QStringLiteral("document.body.children.length > 0 && !/Looking|Reading/.test(document.body.innerText)")),
                 qPrintable(m_page.bodyText()));

        QStringList problems;
        // Each row looks at what arrived since the row before; the first also at the start.
        const QJsonArray console = m_app.devtoolsEvents(QStringLiteral("Runtime.consoleAPICalled"));
        // The counters mark where the previous row stopped, e.g. 4 console calls seen before and 6
        // now means only indices 4 and 5 are checked.
        for (int i = m_consoleSeen; i < console.size(); ++i) {
            const QJsonObject call = console.at(i).toObject();
            // Only console calls of type error or warning count; plain log calls pass.
            if (call.value(QStringLiteral("type")).toString() == QLatin1String("error")
                || call.value(QStringLiteral("type")).toString() == QLatin1String("warning"))
                problems << QString::fromUtf8(QJsonDocument(call.value(QStringLiteral("args")).toArray()).toJson());
        }
        const QJsonArray log = m_app.devtoolsEvents(QStringLiteral("Log.entryAdded"));
        // Every Log entry counts, whatever its level, and is reported with its text and URL.
        for (int i = m_logSeen; i < log.size(); ++i) {
            const QJsonObject entry = log.at(i).toObject().value(QStringLiteral("entry")).toObject();
            problems << entry.value(QStringLiteral("text")).toString() + QLatin1Char(' ') + entry.value(QStringLiteral("url")).toString();
        }
        const QJsonArray thrown = m_app.devtoolsEvents(QStringLiteral("Runtime.exceptionThrown"));
        for (int i = m_thrownSeen; i < thrown.size(); ++i)
            problems << QString::fromUtf8(QJsonDocument(thrown.at(i).toObject()).toJson());
        // The counters move on before the verdict, so a failing row's events are not reported
        // again by the next row.
        m_consoleSeen = console.size();
        m_logSeen = log.size();
        m_thrownSeen = thrown.size();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }


    // The list follows the simulator: a third device plugged in appears with its name and
    // firmware, and goes again when unplugged, without a reload.
    void deviceListFollowsPlugAndUnplug()
    {
        QVERIFY(m_app.openPage(QStringLiteral("index.html#devices")));
        // The page first shows two cards; the plug command below adds VK660-0001 as a third.
        QVERIFY2(m_page.waitFor(cardCount(2)), qPrintable(m_page.bodyText()));
        QVERIFY(cardText(QStringLiteral("VK870-0001")).contains(QStringLiteral("VK870 Keyboard")));
        QVERIFY(cardText(QStringLiteral("VK870-0001")).contains(QStringLiteral("Firmware 1.2.0")));

        // rizerctl's reply is "ok" when the simulator took the command.
        QCOMPARE(m_page.rizerctl({QStringLiteral("plug"), QStringLiteral("VK660-0001")}), QStringLiteral("ok"));
        QVERIFY2(m_page.waitFor(cardCount(3)), qPrintable(m_page.bodyText()));
        QVERIFY(cardText(QStringLiteral("VK660-0001")).contains(QStringLiteral("Firmware 1.0.4")));
        QVERIFY(m_page.waitFor(QStringLiteral("document.querySelector('.toasts').innerText.includes('VK660 Keyboard was connected')")));

        QCOMPARE(m_page.rizerctl({QStringLiteral("unplug"), QStringLiteral("VK660-0001")}), QStringLiteral("ok"));
        QVERIFY2(m_page.waitFor(cardCount(2)), qPrintable(m_page.bodyText()));
        // cardText gives an empty string when no card has that ID, so an empty result shows the
        // card is gone.
        QVERIFY(cardText(QStringLiteral("VK660-0001")).isEmpty());
    }

    // The test tool sends what is typed into it and shows the answer and the page events.
    void testToolShowsAnswersAndEvents()
    {
        QVERIFY(m_app.openPage(QStringLiteral("testtool/index.html")));
        // Sent as an input event, as typing into the field would send.
        QVERIFY(m_page.setValue(QStringLiteral("#tool-name"), QStringLiteral("getDevicesList"), "input"));
        QVERIFY(m_page.click(QStringLiteral("button[type=submit]")));
        // The reply is matched as JSON text, with its quotes escaped inside the JavaScript string.
        QVERIFY(m_page.waitFor(QStringLiteral("document.querySelector('.tool-log').innerText.includes('\"DeviceID\":\"VK870-0001\"')")));
        QCOMPARE(m_page.rizerctl({QStringLiteral("plug"), QStringLiteral("VK660-0001")}), QStringLiteral("ok"));
        QVERIFY(m_page.waitFor(QStringLiteral("document.querySelector('.tool-log').innerText.includes('devicesChanged [')")));
        // Unplugging again leaves two devices for the slots that follow.
        QCOMPARE(m_page.rizerctl({QStringLiteral("unplug"), QStringLiteral("VK660-0001")}), QStringLiteral("ok"));
    }

    // The frameless window moves while its title bar is dragged, and its button maximises and
    // restores it.
    void windowControlsWork()
    {
        QVERIFY(m_app.openPage(QStringLiteral("index.html#devices")));
        const QRect before = E2eApp::mainWindowGeometry();
        // The grab point is 20 px below the top edge, halfway across, on the page's title bar.
        const QPoint grab = before.topLeft() + QPoint(before.width() / 2, 20);
        // xdotool presses the button, drags by 120,60 and releases, with short sleeps between the
        // steps.
        QProcess::execute(QStringLiteral("xdotool"), {"mousemove", QString::number(grab.x()), QString::number(grab.y()),
                                                      "mousedown", "1", "sleep", "0.2", "mousemove_relative", "--", "120", "60",
                                                      "sleep", "0.3", "mouseup", "1"});
        // Same size, offset by the drag: e.g. a window at 100,100 must end at 220,160.
        const QRect moved = before.translated(120, 60);
        QTRY_COMPARE_WITH_TIMEOUT(E2eApp::mainWindowGeometry(), moved, 5000);

        QVERIFY(m_page.click(QStringLiteral(".window-button[aria-label=Maximise]")));
        // Only a wider window is checked for maximised, since the exact size depends on the
        // screen.
        QTRY_VERIFY_WITH_TIMEOUT(E2eApp::mainWindowGeometry().width() > before.width(), 5000);
        QVERIFY(m_page.waitFor(QStringLiteral("document.querySelector('.window-button[aria-label=Restore]') !== null")));
        QVERIFY(m_page.click(QStringLiteral(".window-button[aria-label=Restore]")));
        // Restore must bring back the dragged position, not the starting one.
        QTRY_COMPARE_WITH_TIMEOUT(E2eApp::mainWindowGeometry(), moved, 5000);
    }

    // Each control of the settings page writes its setting into conf.xml, and the page shows the
    // stored choice when it is opened again.
    void settingsReachConfXml_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("attribute");
        // Each row clicks one radio or checkbox and names the attribute text conf.xml must then
        // hold.
        QTest::newRow("closing quits") << QStringLiteral("[data-field=closeFunc] input[value=closeapp]")
                                       << QStringLiteral("closeFunc=\"closeapp\"");
        QTest::newRow("start with the system") << QStringLiteral("[data-field=autoStart] input")
                                               << QStringLiteral("autoStart=\"true\"");
        // This row leaves the language on Chinese, which settingsShowTheirEffects checks first.
        QTest::newRow("language") << QStringLiteral("[data-field=language] input[value=zh]")
                                  << QStringLiteral("language=\"zh\"");
    }

    void settingsReachConfXml()
    {
        QFETCH(QString, control);
        QFETCH(QString, attribute);
        QVERIFY(m_app.openPage(QStringLiteral("index.html#settings")));
        QVERIFY(m_page.click(control));
        // On failure the file's contents become the message.
        QVERIFY2(m_page.confHolds(attribute.toUtf8()), m_page.conf().constData());
        QVERIFY(m_app.openPage(QStringLiteral("index.html#settings")));
        // The control is checked after a fresh open, so the value came back from the program
        // rather than staying in the page.
        QVERIFY(m_page.waitFor(QStringLiteral("document.querySelector(%1).checked").arg(jsString(control))));
    }

    void settingsShowTheirEffects()
    {
        // Relies on the rows above: the autostart row must have made the desktop file, and the
        // language row left the heading in Chinese.
        QVERIFY(QFile::exists(m_app.filePath(QStringLiteral("config/autostart/velmora.desktop"))));
        QVERIFY2(m_page.waitFor(QStringLiteral("document.querySelector('#view-settings h1').textContent === '设置'")),
                 qPrintable(m_page.bodyText()));
        // The option with an empty value brings the English heading back.
        QVERIFY(m_page.click(QStringLiteral("[data-field=language] input[value='']")));
        QVERIFY(m_page.waitFor(QStringLiteral("document.querySelector('#view-settings h1').textContent === 'Settings'")));

        // Reset, after a question, puts the shipped values back on the page and in the file.
        QVERIFY(m_page.click(QStringLiteral("#view-settings button.danger"), QStringLiteral("Reset settings")));
        // The second button is in the confirmation dialog; the file only changes after both
        // clicks.
        QVERIFY(m_page.click(QStringLiteral(".dialog button.danger"), QStringLiteral("Reset settings")));
        // Reset must put back closeFunc hide and autoStart false, undoing the first two rows.
        QVERIFY2(m_page.confHolds("closeFunc=\"hide\"") && m_page.confHolds("autoStart=\"false\""), m_page.conf().constData());
        QVERIFY(m_page.waitFor(QStringLiteral("document.querySelector('[data-field=closeFunc] input[value=hide]').checked"
                                       " && !document.querySelector('[data-field=autoStart] input').checked")));
    }

    // Asking for updates is confirmed on the page (the program's update window shows the result).
    void updateCheckIsAsked()
    {
        QVERIFY(m_app.openPage(QStringLiteral("index.html#settings")));
        // The click only asks; this slot passes on the page's notice and does not look for an
        // update window.
        QVERIFY(m_page.click(QStringLiteral("#view-settings button"), QStringLiteral("Check for updates")));
        QVERIFY2(m_page.waitFor(QStringLiteral("document.querySelector('#view-settings').innerText.includes('Asked. A window opens')")),
                 qPrintable(m_page.bodyText()));
    }

    // A shortcut is recorded by pressing it; one that another program holds is shown as taken.
    void shortcutRecordedByPressing()
    {
        QVERIFY(m_app.openPage(QStringLiteral("index.html#settings")));
        QVERIFY(m_page.click(QStringLiteral("[data-field=fastSwitch] .button"), QStringLiteral("Change")));
        // Sent through xdotool to the program's window; conf.xml must then spell it Ctrl+Alt+K.
        m_page.pressKeys(QStringLiteral("ctrl+alt+k"));
        QVERIFY2(m_page.confHolds("fastSwitch=\"Ctrl+Alt+K\""), m_page.conf().constData());
        QVERIFY(m_page.waitFor(QStringLiteral("document.querySelector('[data-field=fastSwitch] .badge.ok') !== null")));

        // Another program took the stored combination (pressing it would reach that program).
        OtherXClient other(XK_J, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
        // The other client must hold Ctrl+Alt+J (Control with Mod1) before the program is told to
        // use it.
        QVERIFY(other.holding());
        // The setting goes in through query rather than by pressing, and its summary must read
        // ok:0.
        QCOMPARE(m_app.query(QStringLiteral("{\"funcname\":\"setConf\",\"confKey\":\"fastSwitch\",\"confValue\":\"Ctrl+Alt+J\"}")).summary(),
                 QStringLiteral("ok:0"));
        QVERIFY(m_app.openPage(QStringLiteral("index.html#settings")));
        // The `|| {}` keeps the check from throwing while the badge is not there yet.
        QVERIFY(m_page.waitFor(QStringLiteral("(document.querySelector('[data-field=fastSwitch] .badge.danger') || {}).textContent"
                                       " === 'Taken by another program'")));
    }

    // The device's own shortcut is recorded by pressing it, kept in conf.xml, and opens the
    // device's quick settings when pressed anywhere.
    void deviceShortcutOpensQuickSettings()
    {
        // Fails early, with a reason, when the program does not answer getHotKey, before any page
        // is driven.
        QVERIFY2(m_app.query(QStringLiteral("{\"funcname\":\"getHotKey\"}"), 3000).answered,
                 "the program does not answer \"getHotKey\"");
        QVERIFY(m_app.openPage(QStringLiteral("device/VK870/index.html")));
        QVERIFY(m_page.click(QStringLiteral("[data-field=hotkey] .button"), QStringLiteral("Change")));
        m_page.pressKeys(QStringLiteral("ctrl+alt+h"));
        QVERIFY2(m_page.confHolds("GHotKey=\"Ctrl+Alt+H\""), m_page.conf().constData());
        QVERIFY(m_page.waitFor(QStringLiteral("document.querySelector('[data-field=hotkey] .badge.ok') !== null")));

        // Pressed outside the page, the shortcut must open a new DevTools target for
        // VK870/seting.html within 10 s.
        QProcess::execute(QStringLiteral("xdotool"), {"key", "ctrl+alt+h"});
        QVERIFY2(E2eApp::waitUntil([&] { return m_app.pageTargets().join(' ').contains("VK870/seting.html"); }, 10000),
                 "pressing the device's shortcut opened no pop-up");
    }

    // Macros on other makers' keyboards and mice are switched on and off from the main page, and
    // the choice is kept for the next start. Where the program cannot switch them on (no input
    // devices to read), the page says why in words.
    void keyMappingSwitchIsKept()
    {
        QVERIFY(m_app.openPage(QStringLiteral("index.html#devices")));
        QVERIFY(m_page.click(QStringLiteral("#view-devices input[role=switch]")));
        QString said;
        // The first non-empty toast text within 15 s decides; if none comes, said stays empty and
        // the checks below fail.
        E2eApp::waitUntil([&] { return !(said = m_page.toastText()).isEmpty(); }, 15000);
        // Answers saying the program did not answer or that macros cannot be switched on fail with
        // their own words.
        QVERIFY2(!said.contains(QLatin1String("did not answer")) && !said.contains(QLatin1String("Macros cannot")),
                 qPrintable(QStringLiteral("the program does not switch macros on: ") + said));
        QVERIFY2(said.contains(QLatin1String("are on")), qPrintable(said));
        QVERIFY2(m_page.confHolds("keyMapping=\"true\""), m_page.conf().constData());
        // A second click switches macros off again, so the stored value ends as false.
        QVERIFY(m_page.click(QStringLiteral("#view-devices input[role=switch]")));
        QVERIFY(m_page.waitFor(QStringLiteral("document.querySelector('.toasts').innerText.includes('are off')")));
        QVERIFY2(m_page.confHolds("keyMapping=\"false\""), m_page.conf().constData());
    }

    // Device settings: what the page shows is what the device holds, and a change reaches the
    // device's property or memory as the layout says.
    void deviceSettingsReachTheDevice_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("query");
        QTest::addColumn<QString>("expected");
        const QString keyboard = QStringLiteral("device/VK870/index.html");
        const QString mouse = QStringLiteral("device/VM310/index.html");
        // Each row gives the page, the control, a value (empty means a click), the rizerctl query
        // and its exact answer; propget reads a property and peek reads bytes from an address, 5
        // bytes here giving 10 hex digits.
        QTest::newRow("polling rate 500 Hz: property 16")
            << keyboard << QStringLiteral("[data-group=pollingRate] input[value='4']") << QString()
            << QStringList{"propget", "VK870-0001", "16"} << QStringLiteral("ok 04");
        QTest::newRow("lighting wave: property 1, effect byte")
            << keyboard << QStringLiteral("[data-group=lighting] input[value='3']") << QString()
            << QStringList{"propget", "VK870-0001", "1"} << QStringLiteral("ok 030302");
        QTest::newRow("Fn lock: memory 0x1000, byte 4")
            << keyboard << QStringLiteral("[data-field='setting.fnLock'] input") << QString()
            << QStringList{"peek", "VK870-0001", "0x1000", "5"} << QStringLiteral("ok 0104001e01");
        // Rows run in order on the same device, so this row's answer has byte 3 as 3c, which is
        // 60, and still has the Fn lock row's byte 4.
        QTest::newRow("sleep after 60 minutes: memory 0x1000, byte 3")
            << keyboard << QStringLiteral("[data-field='setting.sleep'] select") << QStringLiteral("60")
            << QStringList{"peek", "VK870-0001", "0x1000", "5"} << QStringLiteral("ok 0104003c01");
        // 6400 is 0x1900, so with the high byte first the property reads 1900.
        QTest::newRow("pointer speed 6400 DPI: property 32, high byte first")
            << mouse << QStringLiteral("[data-group=sensor] input") << QStringLiteral("6400")
            << QStringList{"propget", "VM310-0001", "32"} << QStringLiteral("ok 1900");
        QTest::newRow("angle snapping: memory 0x0100, byte 1")
            << mouse << QStringLiteral("[data-field='setting.angleSnapping'] input") << QString()
            << QStringList{"peek", "VM310-0001", "0x100", "4"} << QStringLiteral("ok 0101040a");
    }

    void deviceSettingsReachTheDevice()
    {
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QStringList, query);
        QFETCH(QString, expected);
        QVERIFY(m_app.openPage(page));
        // Waits until the control exists and "Reading" has left the page, so the page shows the
        // device's values before anything is changed.
        QVERIFY2(m_page.waitFor(QStringLiteral("document.querySelector(%1) && !document.body.innerText.includes('Reading')")
                             .arg(jsString(control))), qPrintable(m_page.bodyText()));
        // An empty value means a click; otherwise setValue fires a change event.
        if (value.isEmpty())
            QVERIFY(m_page.click(control));
        else
            QVERIFY(m_page.setValue(control, value));
        // The simulator is only asked once the page says it saved, so the query reads the written
        // value.
        QVERIFY(m_page.waitFor(QStringLiteral("document.body.innerText.includes('Saved to the device')")));
        QCOMPARE(m_page.rizerctl(query), expected);
    }

    void deviceSettingsShowTheDevice()
    {
        // Sets property 32 in the simulator directly; 0x0320 is 800, which the page must then
        // show.
        QCOMPARE(m_page.rizerctl({"prop", "VM310-0001", "32", "0320"}), QStringLiteral("ok"));
        QVERIFY(m_app.openPage(QStringLiteral("device/VM310/index.html")));
        QVERIFY2(m_page.waitFor(QStringLiteral("(document.querySelector('[data-group=sensor] input') || {}).value === '800'")),
                 qPrintable(m_page.bodyText()));

        // A write the device refuses is said in words, and the control shows the old value.
        QCOMPARE(m_page.rizerctl({"fail", "dcWriteProp", "1"}), QStringLiteral("ok"));
        // With the simulator told to fail dcWriteProp, choosing 2 must be refused.
        QVERIFY(m_page.click(QStringLiteral("[data-group=pollingRate] input[value='2']")));
        QVERIFY(m_page.waitFor(QStringLiteral("document.body.innerText.includes('The device did not take the change')")));
        // The 8 radio checked again and propget reading 08 show that both the page and the device
        // kept the old value.
        QVERIFY(m_page.waitFor(QStringLiteral("document.querySelector(\"[data-group=pollingRate] input[value='8']\").checked")));
        QCOMPARE(m_page.rizerctl({"propget", "VM310-0001", "16"}), QStringLiteral("ok 08"));
    }

    // A macro put together in the editor (keys, a delay, reordered, one step deleted) is saved
    // into configuration.xml and reads back the same.
    void editedMacroReadsBack()
    {
        QVERIFY(m_app.openPage(QStringLiteral("device/VK870/index.html#tab=macros")));
        QVERIFY(m_page.click(QStringLiteral("button"), QStringLiteral("New macro")));
        QVERIFY(m_page.setValue(QStringLiteral(".dialog input[type=text]"), QStringLiteral("Hello"), "input"));
        QVERIFY(m_page.click(QStringLiteral(".dialog button"), QStringLiteral("Choose key")));
        m_page.pressKeys(QStringLiteral("F6"));
        // This radio's value is what the saved line shows as playType=1.
        QVERIFY(m_page.click(QStringLiteral(".dialog input[type=radio][value='1']")));
        // The focus, and so the place of the next insert, follows the first inserted step.
        QVERIFY(m_page.click(QStringLiteral(".dialog button.insert"), QStringLiteral("Key")));   // press A, wait 30, release A
        QVERIFY(m_page.click(QStringLiteral(".dialog button.insert"), QStringLiteral("Delay")));  // wait 50 after the press
        // Step 2 is the inserted delay, set here to 120 ms; step 1's key becomes B below.
        QVERIFY(m_page.setValue(QStringLiteral(".dialog .step:nth-child(2) input"), QStringLiteral("120")));
        QVERIFY(m_page.setValue(QStringLiteral(".dialog .step:nth-child(1) select"), QString::number(0x05)));  // B
        // Deleting step 3, the key's own 30 ms wait, leaves Press B, Wait 120 ms, Release A;
        // moving step 3 up then gives the order checked below.
        QVERIFY(m_page.click(QStringLiteral(".dialog .step:nth-child(3) .step-delete")));
        QVERIFY(m_page.click(QStringLiteral(".dialog .step:nth-child(3) .move-up")));
        const QStringList shown = m_page.editorSteps();
        QCOMPARE(shown, (QStringList{"1. Press B", "2. Release A", "3. Wait 120 ms"}));
        QVERIFY(m_page.click(QStringLiteral(".dialog button.primary"), QStringLiteral("Save")));
        QVERIFY(m_page.waitFor(QStringLiteral("!document.querySelector('.dialog')")));

        const QByteArray saved = m_app.readFile(kKeyboardKeyMap);
        // down=05 is the B chosen above and up=04 the inserted key's A, with the 120 ms delay
        // last, as the editor showed.
        QCOMPARE(macroLines(saved),
                 QStringList{"Hello flag=0 scanCode=64 playType=1 playCount=1: down=05 up=04 delayTime=120"});
        // edit=0 opens the first macro, the only line the saved file gave.
        QVERIFY(m_app.openPage(QStringLiteral("device/VK870/index.html#tab=macros&edit=0")));
        QVERIFY(m_page.waitFor(QStringLiteral("document.querySelectorAll('.dialog .step').length === 3")));
        QCOMPARE(m_page.editorSteps(), shown);
        QCOMPARE(m_app.eval(QStringLiteral("document.querySelector('.dialog .shortcut-box').innerText")).toString(),
                 QStringLiteral("F6"));

        // Deleted after a question, it leaves the key map empty.
        QVERIFY(m_page.click(QStringLiteral(".dialog button"), QStringLiteral("Cancel")));
        // The delete button is found by the aria-label that names the macro.
        QVERIFY(m_page.click(QStringLiteral(".macro-row button[aria-label='Delete Hello']")));
        QVERIFY(m_page.click(QStringLiteral(".dialog button.danger"), QStringLiteral("Delete")));
        // The file is polled until no macro line is left.
        QVERIFY(E2eApp::waitUntil([&] { return macroLines(m_app.readFile(kKeyboardKeyMap)).isEmpty(); }, 5000));
        QVERIFY(m_page.waitFor(QStringLiteral("document.body.innerText.includes('No macros yet')")));
    }

    // Keys pressed while recording become steps; after editing and saving, the key map holds
    // them and the editor shows them again.
    void recordedMacroReadsBack()
    {
        QVERIFY2(m_app.query(QStringLiteral("{\"funcname\":\"stopRecord\"}"), 3000).answered,
                 "the program does not answer \"stopRecord\", so recording cannot run");
        QVERIFY(m_app.openPage(QStringLiteral("device/VK870/index.html#tab=macros")));
        QVERIFY(m_page.click(QStringLiteral("button"), QStringLiteral("New macro")));
        QVERIFY(m_page.setValue(QStringLiteral(".dialog input[type=text]"), QStringLiteral("Recorded"), "input"));
        QVERIFY(m_page.click(QStringLiteral(".dialog button"), QStringLiteral("Record")));
        QVERIFY(m_page.waitFor(QStringLiteral("document.querySelector('.dialog button.recording') !== null")));
        // Types a then b 80 ms apart; at least 7 steps are awaited, with presses and releases at
        // 1, 3, 5 and 7 as checked below.
        QProcess::execute(QStringLiteral("xdotool"), {"key", "--delay", "80", "a", "b"});
        QVERIFY2(m_page.waitFor(QStringLiteral("document.querySelectorAll('.dialog .step').length >= 7")), qPrintable(m_page.bodyText()));
        QVERIFY(m_page.click(QStringLiteral(".dialog button.recording")));
        QVERIFY(m_page.waitFor(QStringLiteral("!document.querySelector('.dialog button.recording')")));
        const QStringList recorded = m_page.editorSteps();
        QVERIFY2(recorded.value(0) == QLatin1String("1. Press A") && recorded.value(2) == QLatin1String("3. Release A")
                     && recorded.value(4) == QLatin1String("5. Press B") && recorded.value(6) == QLatin1String("7. Release B"),
                 qPrintable(recorded.join(", ")));

        // Step 4, between releasing A and pressing B, is set to 250 ms.
        QVERIFY(m_page.setValue(QStringLiteral(".dialog .step:nth-child(4) input"), QStringLiteral("250")));
        QVERIFY(m_page.click(QStringLiteral(".dialog button.primary"), QStringLiteral("Save")));
        QVERIFY(m_page.waitFor(QStringLiteral("!document.querySelector('.dialog')")));
        const QStringList lines = macroLines(m_app.readFile(kKeyboardKeyMap));
        // Only the start and the edited middle are fixed, because the other delays depend on how
        // long recording took.
        QVERIFY2(lines.last().startsWith(QLatin1String("Recorded flag=0 scanCode=0 playType=0 playCount=1: down=04 delayTime="))
                     && lines.last().contains(QLatin1String(" up=04 delayTime=250 down=05 ")),
                 qPrintable(lines.join('\n')));
        // The new macro is the last line, so its index is lines.size() - 1.
        QVERIFY(m_app.openPage(QStringLiteral("device/VK870/index.html#tab=macros&edit=%1").arg(lines.size() - 1)));
        QVERIFY(m_page.waitFor(QStringLiteral("document.querySelectorAll('.dialog .step').length === %1").arg(recorded.size())));
        QStringList expected = recorded;
        // Only the edited wait differs from what recording showed.
        expected[3] = QStringLiteral("4. Wait 250 ms");
        QCOMPARE(m_page.editorSteps(), expected);
    }

    // Export writes the key map to a file the user picks; after all macros are removed, import
    // from that file brings back the same macros.
    void exportThenImportGivesTheSameMacros()
    {
        // The reference is the fixture written into the mouse key map at start, flattened the same
        // way.
        const QStringList before = macroLines(fixture(QStringLiteral("page/keyboard-macros.xml")));
        const QString file = m_app.filePath(QStringLiteral("exported.pfd"));
        QVERIFY(m_app.openPage(QStringLiteral("device/VM310/index.html#tab=backup")));
        QVERIFY(m_page.click(QStringLiteral("button"), QStringLiteral("Export to a file")));
        // The save dialog is found by its caption; the typed path then decides where the export
        // goes.
        QVERIFY2(answerFileDialog(QStringLiteral("保存为"), file), "no save dialog appeared");
        QVERIFY(m_page.waitFor(QStringLiteral("document.querySelector('.toasts').innerText.includes('Macros saved in')")));
        QVERIFY(m_app.readFile(QStringLiteral("exported.pfd")).startsWith(QByteArray::fromHex("0a0b0c0d")));

        QVERIFY(m_page.click(QStringLiteral("button"), QStringLiteral("Remove all macros")));
        QVERIFY(m_page.click(QStringLiteral(".dialog button"), QStringLiteral("Remove all")));
        // Remove all is confirmed in the dialog, then the file is polled until no macro line is
        // left.
        QVERIFY(E2eApp::waitUntil([&] { return macroLines(m_app.readFile(kMouseKeyMap)).isEmpty(); }, 5000));

        QVERIFY(m_page.click(QStringLiteral("button"), QStringLiteral("Import from a file")));
        QVERIFY(m_page.click(QStringLiteral(".dialog button"), QStringLiteral("Choose file")));
        QVERIFY(answerFileDialog(QStringLiteral("打开"), file));
        QVERIFY(m_page.waitFor(QStringLiteral("document.querySelector('.toasts').innerText.includes('Macros imported')")));
        // Import must bring back exactly the fixture's lines, in the same order.
        QVERIFY(E2eApp::waitUntil([&] { return macroLines(m_app.readFile(kMouseKeyMap)) == before; }, 5000));
        QVERIFY(m_app.openPage(QStringLiteral("device/VM310/index.html#tab=macros")));
        QVERIFY(m_page.waitFor(QStringLiteral("document.querySelectorAll('.macro-row').length === 3")));
    }

private:
    // Paths relative to the program's folder, as used with writeFile and readFile.
    static constexpr const char *kKeyboardKeyMap = "view/device/VK870/xml/configuration.xml";
    static constexpr const char *kMouseKeyMap = "view/device/VM310/xml/configuration.xml";

    QString cardCount(int n) const
    {
        // Only cards that carry a data-device-id are counted.
        return QStringLiteral("document.querySelectorAll('.device-card[data-device-id]').length === %1").arg(n);
    }

    QString cardText(const QString &deviceId)
    {
        // `|| {}` and `|| ''` give an empty string instead of throwing when no card has that ID.
        return m_app.eval(QStringLiteral("(document.querySelector('.device-card[data-device-id=\"%1\"]') || {}).innerText || ''")
                              .arg(deviceId)).toString();
    }

    // Types a path into the program's file dialog with that caption; false when none appears.
    bool answerFileDialog(const QString &caption, const QString &path)
    {
        QString window;
        // Polls xdotool for up to 8 s and keeps the first visible window ID it prints.
        E2eApp::waitUntil([&] {
            QProcess search;
            search.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", caption});
            search.waitForFinished(5000);
            window = QString::fromUtf8(search.readAllStandardOutput()).section('\n', 0, 0).trimmed();
            return !window.isEmpty();
        }, 8000);
        if (window.isEmpty())
            return false;
        // Real key presses (XTest) into the focused dialog: Qt ignores keys sent to a window by event.
        QProcess::execute(QStringLiteral("xdotool"), {"windowfocus", "--sync", window});
        // ctrl+a comes first so the typed path replaces any text already in the field, and
        // --clearmodifiers keeps held modifiers out of it.
        QProcess::execute(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "ctrl+a"});
        QProcess::execute(QStringLiteral("xdotool"), {"type", "--delay", "20", path});
        // Return accepts the dialog; true only means the keys were sent, not that the file was
        // taken.
        QProcess::execute(QStringLiteral("xdotool"), {"key", "Return"});
        return true;
    }

    // m_app is declared before m_page, so it already exists when m_page binds its reference to it.
    E2eApp m_app;
    PageDriver m_page{m_app};
    // How many events of each kind pagesLoadWithoutErrors has already looked at, so each row sees
    // only new ones.
    int m_consoleSeen = 0;
    int m_logSeen = 0;
    int m_thrownSeen = 0;
};

VEL_TEST_MAIN(PageE2eTest, QCoreApplication)
#include "test_e2e_page.moc"
