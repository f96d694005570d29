// The binding against the simulated device library: list, memory, events from the library's own
// thread, injected failures and the firmware update flow.
#include "QueuedSpy.h"
#include "RecordingCallback.h"
#include "RizerControl.h"
#include "TestDirs.h"
#include "common/AppDirectory.h"
#include "device/DeviceCommands.h"
#include "device/DeviceListBuffer.h"
#include "device/DeviceManager.h"
#include "device/devices_handler.h"
#include "platform/DeviceNotifier_Fake.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include "TestSuites.h"

#include <QCoreApplication>
#include <QtTest>

#include <mutex>

#include <zlib.h>

namespace {

// The fixture keyboard's ID, 40 characters long, so listing is checked with the device ID field
// full.
const QString kKeyboard = QStringLiteral("VK870-0001-FULL-LENGTH-DEVICE-ID-40CHARS");
const QString kKeyboardHw = QStringLiteral("HID\\VID_2F4A&PID_0870&MI_02");
// Hardware ID under which the keyboard shows up after reset, as the firmware tests wait for; it is
// compared as written.
const QString kBootDevice = QStringLiteral("HID\\Vid_04d9&Pid_b0d2");

// Every command needs the keyboard's HardwareID and a DevicePath, so tests pass only the PARAM
// members and these two are added on top.
CommandArgs request(const QVariantMap &members)
{
    CommandArgs args{{QStringLiteral("HardwareID"), kKeyboardHw}, {QStringLiteral("DevicePath"), QStringLiteral("P")}};
    for (auto it = members.begin(); it != members.end(); ++it)
        args.insert(it.key(), it.value());
    return args;
}

// Joins each listed ID with its version, so the update test can see the new firmware version in
// the list.
QStringList listedIds(devices_handler &handler)
{
    QStringList ids;
    for (const DeviceListItem &item : DeviceListBuffer::parse(handler.queryDevices()))
        ids.append(item.DeviceID + QLatin1Char('@') + item.Version);
    return ids;
}

} // namespace

class RizerSimulatorTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The fixture is copied into the temporary directory, and both variables point into it,
        // before init() builds any handler.
        QVERIFY(QFile::copy(fixturePath(QStringLiteral("device/sim-two-devices.json")), m_dir.filePath("sim.json")));
        qputenv("RIZER_SIM_CONFIG", QFile::encodeName(m_dir.filePath("sim.json")));
        qputenv("RIZER_SIM_SOCKET", QFile::encodeName(m_dir.filePath("ctl")));
        AppDirectory::set(QStringLiteral(VELMORA_APP_DIR));
    }

    // A fresh handler per test and a simulator reset, so plugged devices, memory and injected
    // failures do not carry over between tests.
    void init()
    {
        m_handler = std::make_unique<devices_handler>();
        QCOMPARE(control("reset"), QStringLiteral("ok"));
    }

    // After plugAndUnplugReachTheDeviceState released the handler, m_handler is empty and reset
    // does nothing.
    void cleanup() { m_handler.reset(); }

    void bindsEveryEntry()
    {
        const RizerEntries &e = m_handler->entries();
        // The entry pointers have different function types, so they are cast to const void * to be
        // checked in one loop; the first null one fails the test.
        const void *entries[] = {
            reinterpret_cast<const void *>(e.dcDeviceExist), reinterpret_cast<const void *>(e.dcDevices),
            reinterpret_cast<const void *>(e.dcOnDeviceEvent), reinterpret_cast<const void *>(e.dconDeviceData),
            reinterpret_cast<const void *>(e.dcAsk), reinterpret_cast<const void *>(e.dcReset),
            reinterpret_cast<const void *>(e.dcNotify), reinterpret_cast<const void *>(e.dcRead),
            reinterpret_cast<const void *>(e.dcWrite), reinterpret_cast<const void *>(e.dcReadProp),
            reinterpret_cast<const void *>(e.dcWriteProp), reinterpret_cast<const void *>(e.dcScriptOut),
            reinterpret_cast<const void *>(e.dcRebootRom), reinterpret_cast<const void *>(e.dcFinishUpdateRom),
            reinterpret_cast<const void *>(e.dcCheckRom), reinterpret_cast<const void *>(e.dcBornRom),
            reinterpret_cast<const void *>(e.dcEraseRom)};
        for (const void *entry : entries)
            QVERIFY(entry);
    }

    void listsPresentDevicesWithFullLengthFields()
    {
        const QVector<DeviceListItem> items = DeviceListBuffer::parse(m_handler->queryDevices());
        // Only the keyboard is plugged at start; VM310-0001 from the same config joins the list
        // once plugged, as the plug tests show.
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.at(0).DeviceID, kKeyboard);
        QCOMPARE(items.at(0).SN, QStringLiteral("K8700000421XYZ"));
        QCOMPARE(items.at(0).HardwareID, kKeyboardHw);
        QCOMPARE(items.at(0).vendorId, 0x2F4Au);
        QVERIFY(m_handler->deviceExists(kKeyboardHw));
        QVERIFY(!m_handler->deviceExists(QStringLiteral("HID\\VID_2F4A&PID_0310&MI_01")));
    }

    void memoryRoundTripsThroughTheCommands()
    {
        DeviceCommands commands(*m_handler);
        auto written = makeRecorder();
        // Size arrives as a double and address and data as hex texts, parsed by the commands.
        commands.writeByAddr(request({{"PARAMSIZE", 3.0}, {"PARAMADDRESS", "0x200"}, {"PARAMDATA", "0x1f,0xab,7"}}),
                             written);
        QCOMPARE(written->summary(), QStringLiteral("ok:writeByAddr success!"));
        // peek returns the stored bytes as hex, so the items 0x1f, 0xab and 7 were written as
        // single bytes.
        QCOMPARE(control("peek " + kKeyboard + " 0x200 3"), QStringLiteral("ok 1fab07"));

        QCOMPARE(control("mem " + kKeyboard + " 0x202 ee"), QStringLiteral("ok"));
        auto read = makeRecorder();
        commands.readByAddr(request({{"PARAMSIZE", 4.0}, {"PARAMADDRESS", "0x200"}}), read);
        // The byte set to ee through the simulator shows up in the read, and the fourth byte, not
        // written since the reset, reads 0.
        QCOMPARE(read->summary(), QStringLiteral("ok:0x1f,0xab,0xee,0x00"));

        auto macro = makeRecorder();
        commands.writeMacroByAddr(request({{"PARAMSIZE", 2.0}, {"PARAMADDRESS", "0x1000"}, {"PARAMDATA", "9,9"}}),
                                  macro);
        QCOMPARE(macro->summary(), QStringLiteral("ok:0x1000"));
        // The macro write answers with its address, and the simulator holds 01 04 there rather
        // than the 09 09 given.
        QCOMPARE(control("peek " + kKeyboard + " 0x1000 2"), QStringLiteral("ok 0104"));

        auto prop = makeRecorder();
        commands.readDevicesProp(request({{"PARAMSIZE", 3.0}, {"PARAMID", 1.0}}), prop);
        // Property 1 reads as 01 02 00, the same bytes the propget control command returns.
        QCOMPARE(prop->summary(), QStringLiteral("ok:0x01,0x02,0x00"));
    }

    void injectedFailureFailsTheWrite()
    {
        DeviceCommands commands(*m_handler);
        // The injected failure covers one dcWrite call: the first write fails and the second, with
        // the same arguments, succeeds.
        QCOMPARE(control("fail dcWrite 1"), QStringLiteral("ok"));
        const CommandArgs args = request({{"PARAMSIZE", 1.0}, {"PARAMADDRESS", "0"}, {"PARAMDATA", "1"}});
        auto first = makeRecorder();
        commands.writeByAddr(args, first);
        auto second = makeRecorder();
        commands.writeByAddr(args, second);
        QCOMPARE(first->summary(), QStringLiteral("fail:0:writeByAddr failed!"));
        QCOMPARE(second->summary(), QStringLiteral("ok:writeByAddr success!"));
    }

    void plugEventComesFromTheLibrarysThread()
    {
        // Filled on the library's thread, read here; made before under the lock, so that the
        // library's thread finds them made (Qt's connection lock is invisible to race checkers).
        std::mutex seen;
        std::unique_lock<std::mutex> making(seen);
        QList<quint32> events;
        QList<QThread *> threads;
        making.unlock();
        // A direct connection runs the lambda on the emitting thread, which lets the check below
        // see the library's thread; a queued one would run it on the test's thread.
        connect(m_handler.get(), &devices_handler::libraryEvent, this,
                [&](quint32 event) {
                    std::lock_guard<std::mutex> lock(seen);
                    events.append(event);
                    threads.append(QThread::currentThread());
                },
                Qt::DirectConnection);

        QCOMPARE(control("plug VM310-0001"), QStringLiteral("ok"));

        const auto eventCount = [&] {
            std::lock_guard<std::mutex> lock(seen);
            return events.size();
        };
        // QTRY_COMPARE keeps processing events and re-reading the count under the lock until five
        // events arrive or it times out.
        QTRY_COMPARE(eventCount(), 5);
        std::lock_guard<std::mutex> lock(seen);
        for (int i = 0; i < events.size(); ++i) {
            // Every event carries 1 in its low 16 bits, and none was raised on the test's thread.
            QCOMPARE(events.at(i) & 0xFFFF, 1u);
            QVERIFY(threads.at(i) != QThread::currentThread());
        }
        QCOMPARE(listedIds(*m_handler).size(), 2);
    }

    void plugAndUnplugReachTheDeviceState()
    {
        // Released so cleanup's reset does not delete the handler the manager now works with.
        auto *handler = m_handler.release();
        DeviceManager manager(handler, new FakeDeviceNotifier);
        manager.start();
        QSignalSpy changes(&manager, &DeviceManager::devicesChanged);
        QCOMPARE(control("plug VM310-0001"), QStringLiteral("ok"));
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(control("unplug VM310-0001"), QStringLiteral("ok"));
        QTRY_COMPARE(changes.size(), 2);
        // The first signal argument is 1 for the plug and 2 for the unplug, leaving only the
        // keyboard in the registry.
        QCOMPARE(changes.at(0).at(0).toInt(), 1);
        QCOMPARE(changes.at(1).at(0).toInt(), 2);
        QCOMPARE(manager.registry().devices().keys(), QStringList{kKeyboard});
    }

    void dataReportReachesTheBinding()
    {
        QueuedSpy reports(m_handler.get(), &devices_handler::libraryData);
        m_handler->queryDevices(); // registers the data callback for the first device
        QCOMPARE(control("data " + kKeyboard + " 0102030405060708"), QStringLiteral("ok"));
        QTRY_COMPARE(reports.count(), 1);
        // The eight bytes sent through the control socket arrive unchanged as the signal's first
        // argument.
        QCOMPARE(reports.at(0).at(0).toByteArray().toHex(), QByteArray("0102030405060708"));
    }

    void firmwareUpdateFlow()
    {
        // Bytes i × 7, truncated to char, vary along the image, so the CRC-32 depends on each
        // chunk landing at its offset.
        QByteArray image(2500, '\0');
        for (int i = 0; i < image.size(); ++i)
            image[i] = static_cast<char>(i * 7);
        const quint32 check = crc32(0L, reinterpret_cast<const Bytef *>(image.constData()), 2500);

        quint8 status = 0;
        m_handler->reset(kKeyboardHw, &status);
        // reset reports 1 and the keyboard is gone at once, while the boot device appears later,
        // hence QTRY_VERIFY.
        QCOMPARE(status, 1);
        QVERIFY(!m_handler->deviceExists(kKeyboardHw));
        QTRY_VERIFY(m_handler->deviceExists(kBootDevice));

        m_handler->eraseRom(kBootDevice);
        // The image goes in two chunks, 2000 bytes at offset 0 and the remaining 500 at offset
        // 2000.
        QCOMPARE(m_handler->bornRom(kBootDevice, image.left(2000), 2000, 0), 0);
        QCOMPARE(m_handler->bornRom(kBootDevice, image.mid(2000), 500, 2000), 0);
        // A CRC with its low bit flipped is refused before the right one is accepted.
        QVERIFY(m_handler->checkRom(kBootDevice, 2500, check ^ 1) != 0);
        QCOMPARE(m_handler->checkRom(kBootDevice, 2500, check), 0);
        m_handler->finishUpdateRom(kBootDevice);

        QTRY_VERIFY(m_handler->deviceExists(kKeyboardHw));
        QVERIFY(!m_handler->deviceExists(kBootDevice));
        // After finishing, the keyboard returns with version 1.3.0 and the boot device is gone.
        QCOMPARE(listedIds(*m_handler), QStringList{kKeyboard + QStringLiteral("@1.3.0")});
    }

    void firmwareNeedsACheckedImageToFinish()
    {
        QByteArray image(4000, '\x5a');
        const quint32 check = crc32(0L, reinterpret_cast<const Bytef *>(image.constData()), 4000);
        quint8 status = 0;
        m_handler->reset(kKeyboardHw, &status);
        QTRY_VERIFY(m_handler->deviceExists(kBootDevice));
        m_handler->eraseRom(kBootDevice);
        // A length that is a multiple of 2,000 ends with a chunk of size 0.
        QCOMPARE(m_handler->bornRom(kBootDevice, image.left(2000), 2000, 0), 0);
        QCOMPARE(m_handler->bornRom(kBootDevice, image.mid(2000), 2000, 2000), 0);
        QCOMPARE(m_handler->bornRom(kBootDevice, QByteArray(), 0, 4000), 0);

        m_handler->finishUpdateRom(kBootDevice); // not checked yet: stays in its boot loader
        QVERIFY(m_handler->deviceExists(kBootDevice));
        // The right CRC with a length one short is still refused, so the check covers the length
        // too.
        QVERIFY(m_handler->checkRom(kBootDevice, 3999, check) != 0);
        QCOMPARE(m_handler->checkRom(kBootDevice, 4000, check), 0);
        m_handler->finishUpdateRom(kBootDevice);
        QTRY_VERIFY(m_handler->deviceExists(kKeyboardHw));
    }

    void controlCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer");
        QTest::newRow("ping") << "ping" << "ok pong";
        QTest::newRow("unknown command") << "bogus" << "error unknown command or device: bogus";
        QTest::newRow("unknown device") << "plug NOPE" << "error unknown command or device: plug NOPE";
        QTest::newRow("plug twice") << "plug " + kKeyboard << "error device already in that state";
        // A two-byte write at 0x1fff and a peek from 0x1ff0 both run past the simulated memory and
        // are refused whole.
        QTest::newRow("memory past the end") << "mem " + kKeyboard + " 0x1fff 0102" << "error address out of range";
        QTest::newRow("peek past the end") << "peek " + kKeyboard + " 0x1ff0 17" << "error address out of range";
        QTest::newRow("property") << "propget " + kKeyboard + " 1" << "ok 010200";
        QTest::newRow("unknown setting") << "set speed 3" << "error unknown setting speed";
        // VM310-0001 is unplugged and has no data callback, unlike the first device in
        // dataReportReachesTheBinding.
        QTest::newRow("data without registration") << "data VM310-0001 01"
                                                   << "error no data callback registered for this device";
    }

    void controlCommands()
    {
        QFETCH(QString, command);
        QFETCH(QString, answer);
        QCOMPARE(control(command), answer);
    }

private:
    // Sends one command line to the simulator's control socket in the temporary directory and
    // returns its answer text.
    QString control(const QString &line) { return rizerControl(m_dir.filePath("ctl"), line); }

    // Holds the copied config and the control socket, and lives as long as the test object, so the
    // paths set in the environment stay valid for every test.
    QTemporaryDir m_dir;
    std::unique_ptr<devices_handler> m_handler;
};

VEL_TEST_MAIN(RizerSimulatorTest, QCoreApplication)
#include "tst_RizerSimulator.moc"
