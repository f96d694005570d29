// Device hotkeys and their commands: the list the page gets, a new hotkey in conf.xml, and the
// settings page a pressed hotkey asks for. Registration needs an X display; without one every
// hotkey reports "0" (the X11 test covers registering and pressing).
#include "MacroFixture.h"
#include "MacroTestSuites.h"

#include "../device/FakeRizer.h"
#include "RecordingCallback.h"
#include "device/DeviceHotkeys.h"
#include "device/DeviceManager.h"
#include "device/HotkeyCommands.h"
#include "platform/DeviceNotifier_Fake.h"
#include "platform/QxtGlobalShortcut.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The maker's three devices of conf-macros.xml are attached.
DeviceManager *attachedDevices()
{
    // Clearing the fake first keeps entries from an earlier test out of the list. The three
    // entries below then share vendor 0x2F4A and differ in product id.
    FakeRizer::reset();
    QByteArray &list = FakeRizer::state().list;
    FakeRizer::putEntry(&list, 0, "VM310-0001", "1", "S1", "01", 0x2F4A, 0x0310, "P1", "H1");
    FakeRizer::putEntry(&list, 1, "VK870-0001", "1", "S2", "01", 0x2F4A, 0x0870, "P2", "H2");
    FakeRizer::putEntry(&list, 2, "VX100-0001", "1", "S3", "01", 0x2F4A, 0x0100, "P3", "H3");
    // The count is written after the entries, so the fake reports exactly these three.
    FakeRizer::putCount(&list, 3);
    // The caller takes ownership of the returned manager; init hands it to m_devices.
    return new DeviceManager(new devices_handler(FakeRizer::entries()), new FakeDeviceNotifier);
}

} // namespace

// Every test gets a new fixture, device manager, hotkeys object and command object from init, so
// no conf edit or binding outlives its test.
class HotkeysTest : public QObject
{
    Q_OBJECT

private:
    // The hotkeys and commands objects are built on references to the device manager and to the
    // fixture's conf, so cleanup has to destroy them before those.
    std::unique_ptr<MacroFixture> m_fixture;
    std::unique_ptr<DeviceManager> m_devices;
    std::unique_ptr<DeviceHotkeys> m_hotkeys;
    std::unique_ptr<HotkeyCommands> m_commands;

    // Calls one HotkeyCommands command through a member pointer with a fresh recording callback
    // and returns its summary, for example "ok:0" or "none" when nothing answered.
    QString answer(void (HotkeyCommands::*command)(const CommandArgs &, const CallbackPtr &),
                   const CommandArgs &args = {})
    {
        auto callback = makeRecorder();
        (m_commands.get()->*command)(args, callback);
        return callback->summary();
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<MacroFixture>();
        m_devices.reset(attachedDevices());
        m_hotkeys = std::make_unique<DeviceHotkeys>(*m_devices, m_fixture->conf);
        m_commands = std::make_unique<HotkeyCommands>(*m_hotkeys, m_fixture->conf);
    }

    // The resets run in the reverse order of construction, so no object outlives what it refers
    // to.
    void cleanup()
    {
        m_commands.reset();
        m_hotkeys.reset();
        m_devices.reset();
        m_fixture.reset();
    }

    // The devices were attached as VM310, VK870, VX100, yet the answer lists them by deviceId.
    // Only VK870 has a hotkey in the conf, and only it reports "0" for isconflict.
    void getHotKeyListsEveryAttachedDeviceInIdOrder()
    {
        QCOMPARE(answer(&HotkeyCommands::getHotKey),
                 QStringLiteral(R"(ok:[{"deviceId":"VK870-0001","deviceName":"VK870","hotkey":"Ctrl+Alt+K","isconflict":"0"},)"
                                R"({"deviceId":"VM310-0001","deviceName":"VM310","hotkey":"","isconflict":"1"},)"
                                R"({"deviceId":"VX100-0001","deviceName":"","hotkey":"","isconflict":"1"}])"));
        // Only the device with a hotkey got a shortcut.
        QVERIFY(m_hotkeys->shortcut(QStringLiteral("VK870-0001")));
        QVERIFY(!m_hotkeys->shortcut(QStringLiteral("VM310-0001")));
    }

    void getHotKeyWithoutReadableConfAnswersNothing()
    {
        // "<root" does not parse, so getHotKey has nothing to list and gives no answer.
        m_fixture->conf.setConfText(QStringLiteral("<root"));
        QCOMPARE(answer(&HotkeyCommands::getHotKey), QStringLiteral("none"));
    }

    void setHotKeyRebindsAndWritesConf()
    {
        // getHotKey is called first so that the hotkey list and its shortcuts are filled before
        // setHotKey rebinds one.
        answer(&HotkeyCommands::getHotKey);
        QCOMPARE(answer(&HotkeyCommands::setHotKey, {{"deviceId", "VM310-0001"}, {"hotkey", "Ctrl+Alt+M"}}),
                 QStringLiteral("ok:0"));
        // The match is on the exact bytes written, CRLF and tabs included: GHotKey is added as the
        // last attribute of the device's productInfo element.
        QVERIFY(m_fixture->confBytes().contains(
            QStringLiteral("deviceId=\"VM310-0001\">\r\n\t\t<productInfo name=\"产品信息\" productType=\"mouse\" "
                           "productCategory=\"0\" productName=\"VM310 Mouse\" productCN=\"VM310\" description=\"\" "
                           "device=\"VM310\" GHotKey=\"Ctrl+Alt+M\" />")));
        QCOMPARE(m_hotkeys->hotkeyList().value(QStringLiteral("VM310-0001")).hotkey, QStringLiteral("Ctrl+Alt+M"));
        QVERIFY(m_hotkeys->shortcut(QStringLiteral("VM310-0001")));
    }

    void setHotKeyEdgeCases()
    {
        answer(&HotkeyCommands::getHotKey);
        // This snapshot lets the following checks prove that failed or partial calls wrote
        // nothing.
        const QString before = m_fixture->confBytes();
        // Missing arguments: no answer.
        QCOMPARE(answer(&HotkeyCommands::setHotKey, {{"deviceId", "VM310-0001"}}), QStringLiteral("none"));
        QCOMPARE(answer(&HotkeyCommands::setHotKey, {{"hotkey", "Ctrl+Q"}}), QStringLiteral("none"));
        QCOMPARE(m_fixture->confBytes(), before);
        // Known device without a product record: rebound, but nothing to write.
        QCOMPARE(answer(&HotkeyCommands::setHotKey, {{"deviceId", "VX100-0001"}, {"hotkey", "Ctrl+Q"}}),
                 QStringLiteral("fail:0:can't find deviceInfo"));
        QCOMPARE(m_hotkeys->hotkeyList().value(QStringLiteral("VX100-0001")).hotkey, QStringLiteral("Ctrl+Q"));
        QCOMPARE(m_fixture->confBytes(), before);
        // A device not seen since start: "0", the list unchanged, the record still written.
        QCOMPARE(answer(&HotkeyCommands::setHotKey, {{"deviceId", "1234ABCD"}, {"hotkey", "Ctrl+Shift+H"}}),
                 QStringLiteral("ok:0"));
        // For an id that is not in the hotkey list, the list stays as it was. The product record
        // that carries device="OTHERKB" still receives the new GHotKey.
        QVERIFY(!m_hotkeys->hotkeyList().contains(QStringLiteral("1234ABCD")));
        QVERIFY(m_fixture->confBytes().contains(QStringLiteral("device=\"OTHERKB\" GHotKey=\"Ctrl+Shift+H\"")));
    }

    void aPressedHotkeyAsksForTheDevicesSettingsPage()
    {
        // bindDeviceHotkeys creates the shortcuts without calling getHotKey.
        m_hotkeys->bindDeviceHotkeys();
        QSignalSpy popups(m_hotkeys.get(), &DeviceHotkeys::popupRequested);
        // Emitting activated directly plays the part of a key press, so no X display is needed.
        emit m_hotkeys->shortcut(QStringLiteral("VK870-0001"))->activated();
        QCOMPARE(popups.size(), 1);
        QCOMPARE(popups.first().at(0).toUrl(),
                 QUrl::fromLocalFile(m_fixture->dir.filePath(QStringLiteral("view/device/VK870/seting.html"))));
        QCOMPARE(popups.first().at(0).toUrl().toString(),
                 QStringLiteral("file://") + m_fixture->dir.path() + QStringLiteral("/view/device/VK870/seting.html"));
        // The second signal argument is the window size the page asks for.
        QCOMPARE(popups.first().at(1).toSize(), QSize(1000, 600));
    }

    void aHotkeyWhosePageNameLeavesTheViewFolderOpensNothing()
    {
        m_hotkeys->bindDeviceHotkeys();
        // The conf is edited after binding, and the press then opens nothing. So the page's device
        // name is read when the hotkey fires, not when it was bound.
        QVERIFY(m_fixture->conf.editConfText([](pugi::xml_document &document) {
            document.child("root").find_child_by_attribute("conf", "deviceId", "VK870-0001").child("productInfo")
                .attribute("device").set_value("../../etc");
        }));
        QSignalSpy popups(m_hotkeys.get(), &DeviceHotkeys::popupRequested);
        emit m_hotkeys->shortcut(QStringLiteral("VK870-0001"))->activated();
        QCOMPARE(popups.size(), 0);
    }
};

int runHotkeyTests(int argc, char **argv)
{
    return runSuite<HotkeysTest>(argc, argv);
}

#include "tst_Hotkeys.moc"
