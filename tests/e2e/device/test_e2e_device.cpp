// The real program with the simulated device library: the device list, hot-plug events and
// memory commands, seen from the page.
#include "E2eApp.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include "TestSuites.h"

#include <QCoreApplication>
#include <QtTest>

namespace {

// An unreadable fixture yields an empty array, which is then written as an empty file.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(VELMORA_FIXTURES "/device/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Raw string: each "\\" is a JSON escape for one backslash, so HardwareID decodes to
// HID\VID_2F4A&PID_0870&MI_02, the value getDevicesList reports for the keyboard.
const char kKeyboardRequest[] =
    R"("HardwareID":"HID\\VID_2F4A&PID_0870&MI_02","DevicePath":"\\\\?\\hid#vid_2f4a&pid_0870&mi_02")";

// Inserts the keyboard members and then the given ones. For example, request("readByAddr",
// "\"PARAMSIZE\":2") gives {"funcname":"readByAddr","HardwareID":…,"DevicePath":…,"PARAMSIZE":2}.
QString request(const QString &funcname, const QString &members)
{
    return QStringLiteral("{\"funcname\":\"%1\",%2,%3}").arg(funcname, QLatin1String(kKeyboardRequest), members);
}

} // namespace

class DeviceE2eTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // All files and both variables are set before start: RIZER_SIM_CONFIG points to the device
        // setup, and RIZER_SIM_SOCKET is where rizerctl reaches the simulator.
        m_app.writeFile(QStringLiteral("sim.json"), fixture("sim-keyboard-and-mouse.json"));
        m_app.writeFile(QStringLiteral("Resources/profiles/conf.xml"), fixture("conf-three-products.xml"));
        // Minimal device pages for the two product names.
        m_app.writeFile(QStringLiteral("view/device/VK870/index.html"), "<!doctype html><title>VK870</title>");
        m_app.writeFile(QStringLiteral("view/device/VM310/index.html"), "<!doctype html><title>VM310</title>");
        m_app.environment().insert(QStringLiteral("RIZER_SIM_CONFIG"), m_app.filePath(QStringLiteral("sim.json")));
        m_app.environment().insert(QStringLiteral("RIZER_SIM_SOCKET"), socketPath());
        m_app.useTestPage();
        QVERIFY2(m_app.start(), "the program did not show its page");
    }

    void cleanupTestCase() { QCOMPARE(m_app.stop(), 0); }

    void listsTheSimulatorsDevices()
    {
        const E2eApp::Answer answer = m_app.query(QStringLiteral(R"({"funcname":"getDevicesList"})"));
        QVERIFY2(answer.ok, qPrintable(answer.summary()));
        const QJsonArray devices = QJsonDocument::fromJson(answer.text.toUtf8()).array();
        // The keyboard is listed first and the mouse second.
        QCOMPARE(devices.size(), 2);
        const QJsonObject keyboard = devices.at(0).toObject();
        QCOMPARE(keyboard.value(QStringLiteral("DeviceID")).toString(), QStringLiteral("VK870-0001"));
        QCOMPARE(keyboard.value(QStringLiteral("Version")).toString(), QStringLiteral("1.2.0"));
        QCOMPARE(keyboard.value(QStringLiteral("HardwareID")).toString(), QStringLiteral("HID\\VID_2F4A&PID_0870&MI_02"));
        QCOMPARE(keyboard.value(QStringLiteral("productType")).toString(), QStringLiteral("keyboard"));
        QCOMPARE(keyboard.value(QStringLiteral("device")).toString(), QStringLiteral("VK870"));
        QCOMPARE(devices.at(1).toObject().value(QStringLiteral("productName")).toString(), QStringLiteral("VM310 Mouse"));
        // Among the first two onBrowserMsg events there must be one carrying "checkDevice,VM310".
        QVERIFY(m_app.waitForEvents(QStringLiteral("onBrowserMsg"), 2).contains(QJsonArray{"checkDevice,VM310"}));
    }

    void plugAndUnplugReachThePage()
    {
        // Counts the events already seen, so each wait below needs one new event: plug reports 1,
        // unplug reports 2.
        const int before = m_app.events(QStringLiteral("devicesChanged")).size();
        QCOMPARE(rizerctl({QStringLiteral("plug"), QStringLiteral("VK660-0001")}), 0);
        QJsonArray events = m_app.waitForEvents(QStringLiteral("devicesChanged"), before + 1);
        QCOMPARE(events.last().toArray(), QJsonArray{1});

        QCOMPARE(rizerctl({QStringLiteral("unplug"), QStringLiteral("VK660-0001")}), 0);
        events = m_app.waitForEvents(QStringLiteral("devicesChanged"), before + 2);
        QCOMPARE(events.last().toArray(), QJsonArray{2});
    }

    void dataReportReachesThePage()
    {
        // The device list registered the data callback for the first device.
        QVERIFY(m_app.query(QStringLiteral(R"({"funcname":"getDevicesList"})")).ok);
        // The report is given as hex and must reach the page as the same string.
        QCOMPARE(rizerctl({QStringLiteral("data"), QStringLiteral("VK870-0001"), QStringLiteral("01ab00ff10203040")}), 0);
        const QJsonArray events = m_app.waitForEvents(QStringLiteral("onDeviceData"), 1);
        QCOMPARE(events.last().toArray(), QJsonArray{"01ab00ff10203040"});
    }

    void memoryRoundTrips()
    {
        // PARAMSIZE is a number here and a string in the read; the read's address "200" without 0x
        // hits the same address 0x200. The third byte 7 reads back as 0x07, and the fourth, never
        // written, reads back as 0x00.
        QCOMPARE(m_app.query(request(QStringLiteral("writeByAddr"),
                                     QStringLiteral(R"("PARAMSIZE":3,"PARAMADDRESS":"0x200","PARAMDATA":"0x1f,0xab,7")")))
                     .summary(),
                 QStringLiteral("ok:writeByAddr success!"));
        QCOMPARE(m_app.query(request(QStringLiteral("readByAddr"), QStringLiteral(R"("PARAMSIZE":"4","PARAMADDRESS":"200")")))
                     .summary(),
                 QStringLiteral("ok:0x1f,0xab,0x07,0x00"));
    }

    void macroIntoTakenAreaAnswersTheAddress()
    {
        // The write answers the address, yet reading back gives 0x01,0x04 and not the written 9,9,
        // so the contents already at 0x1000 stay.
        QCOMPARE(m_app.query(request(QStringLiteral("writeMacroByAddr"),
                                     QStringLiteral(R"("PARAMSIZE":2,"PARAMADDRESS":"0x1000","PARAMDATA":"9,9")")))
                     .summary(),
                 QStringLiteral("ok:0x1000"));
        QCOMPARE(m_app.query(request(QStringLiteral("readByAddr"), QStringLiteral(R"("PARAMSIZE":2,"PARAMADDRESS":"0x1000")")))
                     .summary(),
                 QStringLiteral("ok:0x01,0x04"));
    }

private:
    // Inside the application directory, so each run gets its own socket.
    QString socketPath() const { return m_app.filePath(QStringLiteral("rizer.sock")); }

    // Drives the simulator inside the running program; 0 when it answered "ok".
    int rizerctl(const QStringList &arguments) const
    {
        // Returns rizerctl's exit code, or -1 if it crashed.
        QProcess tool;
        tool.start(m_app.filePath(QStringLiteral("rizerctl")),
                   QStringList{QStringLiteral("--socket"), socketPath()} + arguments);
        tool.waitForFinished(10000);
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }

    E2eApp m_app;
};

VEL_TEST_MAIN(DeviceE2eTest, QCoreApplication)
#include "test_e2e_device.moc"
