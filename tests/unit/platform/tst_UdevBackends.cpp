// The udev backends against recorded devices (tests/fixtures/platform/usb-devices.umockdev: the
// maker's keyboard with three interfaces, another maker's mouse, the maker's boot loader and
// uinput), served by umockdev's testbed: the program runs under umockdev-wrapper, which gives it
// the testbed's /sys, /dev and uevents in place of the machine's.
#include "device/DeviceIdText.h"
#include "device/devices_handler.h"
#include "platform/DeviceAccess.h"
#include "platform/DeviceNotifier.h"
#include "platform/HidEnumerator.h"
#include "platform/HidReportDescriptor.h"

#include "PlatformTestSuites.h"
#include "RecordedDevices.h"

#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>


namespace {

// The recorded bus's directory in the testbed's /sys; uevent appends a device's path below it, so
// "/1-2/1-2:1.2" names a device under this bus.
const char kUsb[] = "/sys/devices/pci0000:00/0000:00:14.0/usb1";

// Renders each top-level collection as "page:usage" in lowercase hex without padding, joined by
// spaces; e.g. page 0xffa0 with usage 1 gives "ffa0:1", and an empty list gives "".
QString text(const QVector<HidReportDescriptor::Collection> &collections)
{
    QStringList parts;
    for (const auto &c : collections)
        parts.append(QStringLiteral("%1:%2").arg(c.usagePage, 0, 16).arg(c.usage, 0, 16));
    return parts.join(QLatin1Char(' '));
}

} // namespace

class UdevBackendsTest : public QObject
{
    Q_OBJECT

private:
    // Created in init and released in cleanup for each test function.
    UMockdevTestbed *m_testbed = nullptr;

    // Sends a synthetic uevent with the given action, such as "add" or "remove", for the device
    // whose path below kUsb is given.
    void uevent(const QString &device, const char *action)
    {
        umockdev_testbed_uevent(m_testbed, qPrintable(QLatin1String(kUsb) + device), action);
    }

private slots:
    void initTestCase()
    {
        // Stops the whole run unless umockdev-wrapper is in use, because otherwise the backends
        // would read the machine's own /sys and /dev instead of the recording.
        QVERIFY2(RecordedDevices::underWrapper(), "run this test under umockdev-wrapper");
    }

    void init()
    {
        m_testbed = umockdev_testbed_new();
        GError *error = nullptr;
        // The recording is loaded into a fresh testbed before every test, so uevents sent and
        // device-node modes changed by one test never reach the next.
        QVERIFY(umockdev_testbed_add_from_file(m_testbed, VELMORA_FIXTURES "/platform/usb-devices.umockdev", &error));
    }

    void cleanup()
    {
        // Reset to null so the pointer never refers to a released testbed between tests.
        g_object_unref(m_testbed);
        m_testbed = nullptr;
    }

    // Each row pairs a raw report descriptor with the top-level collections expected from it,
    // rendered by text().
    void descriptorCollections_data()
    {
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<QString>("collections");
        QTest::newRow("boot keyboard")
            << QByteArray::fromHex("05010906a101050719e029e71500250175019508810295017508810195057501050819012905910295"
                                   "017503910195067508150025650507190029658100c0")
            << "1:6";
        QTest::newRow("consumer and system control in one interface")
            << QByteArray::fromHex("050c0901a1018501150025017501950709b509b609b709cd09e209e909ea810295018101c0"
                                   "05010980a1018502198129831500250175019503810295058101c0")
            << "c:1 1:80";
        QTest::newRow("vendor page, 64-byte reports")
            << QByteArray::fromHex("06a0ff0901a1010901150026ff0075089540810209019102c0") << "ffa0:1";
        // Only collections at the outermost level count: the inner one adds no entry.
        QTest::newRow("a nested physical collection is not another interface")
            << QByteArray::fromHex("05010902a1010901a1000509190129038102c0c0") << "1:2";
        QTest::newRow("four-byte usage carries its page") << QByteArray::fromHex("0b01000c00a101c0") << "c:1";
        QTest::newRow("push and pop keep the page")
            << QByteArray::fromHex("0501a40506b40902a101c0") << "1:2";
        // A descriptor that ends inside an item still yields the collections completed before the
        // cut.
        QTest::newRow("cut off inside the second collection's item")
            << QByteArray::fromHex("05010906a101c006a0") << "1:6";
        QTest::newRow("long items are skipped") << QByteArray::fromHex("fe0201aabb05010906a101c0") << "1:6";
        // No bytes give no collections, which text() renders as an empty string.
        QTest::newRow("empty") << QByteArray() << "";
    }

    void descriptorCollections()
    {
        QFETCH(QByteArray, descriptor);
        QFETCH(QString, collections);
        QCOMPARE(text(HidReportDescriptor::topLevelCollections(descriptor)), collections);
    }

    void hidEnumerationNamesEachInterfaceAndCollection()
    {
        QStringList paths;
        // One path per top-level collection of each HID interface: interface mi_01 holds two
        // collections, so it appears twice, as col01 and col02, both on hidraw1. The list is
        // sorted first so the comparison does not depend on the enumerator's order.
        QVERIFY(HidEnumerator::createSystem()->listInterfaces(&paths));
        paths.sort();
        QCOMPARE(paths, QStringList({
                            "\\\\?\\hid#vid_046d&pid_c077#hidraw3",
                            "\\\\?\\hid#vid_04d9&pid_b0d2#hidraw4",
                            "\\\\?\\hid#vid_2f4a&pid_0870&mi_00#hidraw0",
                            "\\\\?\\hid#vid_2f4a&pid_0870&mi_01&col01#hidraw1",
                            "\\\\?\\hid#vid_2f4a&pid_0870&mi_01&col02#hidraw1",
                            "\\\\?\\hid#vid_2f4a&pid_0870&mi_02#hidraw2",
                        }));
    }

    void theDeviceLayerReadsTheIdsOfOtherMakersDevices()
    {
        // With "2F4A0870" set as the maker's id, only the two devices carrying other ids are
        // expected; each id is the vendor and product in uppercase hex, concatenated.
        devices_handler handler(RizerEntries{});
        handler.setVendorIds({QStringLiteral("2F4A0870")});
        QStringList ids;
        for (const OtherHidRecord &record : handler.scanOtherHid())
            ids.append(record.vendorId + record.productId);
        ids.sort();
        QCOMPARE(ids, QStringList({"046DC077", "04D9B0D2"}));
    }

    void notificationsNameInterfacesAsTheyArriveAndGo()
    {
        DeviceNotifier *notifier = DeviceNotifier::createSystem(this);
        QVERIFY(notifier->start());
        // The spy is attached after start, so only the uevents sent below are counted.
        QSignalSpy changes(notifier, &DeviceNotifier::deviceChange);
        uevent("/1-2/1-2:1.2", "add");
        uevent("/1-2/1-2:1.2/0003:2F4A:0870.0003/hidraw/hidraw2", "add"); // not an interface: not told
        uevent("/1-3/1-3:1.0", "add");
        uevent("/1-2/1-2:1.2", "remove");
        // uevents arrive through the event loop, so this waits for them; three, because the hidraw
        // uevent produces no notification.
        QTRY_COMPARE(changes.size(), 3);
        const QString keyboard = "\\\\?\\HID#VID_2F4A&PID_0870&MI_02#1-2:1.2";
        QCOMPARE(changes.at(0), QVariantList({DeviceNotifier::Arrival, DeviceNotifier::DeviceInterfaceType, keyboard}));
        // The mouse's name carries no MI_ part, and the sysfs interface name stands where
        // enumeration puts a hidraw node.
        QCOMPARE(changes.at(1).at(2).toString(), QStringLiteral("\\\\?\\HID#VID_046D&PID_C077#1-3:1.0"));
        QCOMPARE(changes.at(2), QVariantList({DeviceNotifier::RemoveComplete, DeviceNotifier::DeviceInterfaceType, keyboard}));
        // The name reduces to the same vendor-plus-product form that setVendorIds takes.
        QCOMPARE(DeviceIdText::fromInterfaceName(keyboard), QStringLiteral("2F4A0870"));
        // Deleted here, because its parent is the test object, which outlives each test function.
        delete notifier;
    }

    void theMakersDevicesWithoutAccessAreNamedWithTheirFix()
    {
        // The testbed is root's: let the user through to its device nodes, then take access away
        // from two of them.
        const QByteArray root = umockdev_testbed_get_root_dir(m_testbed);
        // The testbed root is opened to others first; the loop then gives every node read and
        // write for all, before three nodes are narrowed again.
        QVERIFY(::chmod(root.constData(), 0755) == 0);
        for (const char *node : {"hidraw0", "hidraw1", "hidraw2", "hidraw3", "hidraw4"})
            QVERIFY(::chmod(root + "/dev/" + node, 0666) == 0);
        QVERIFY(::chmod(root + "/dev/hidraw2", 0600) == 0);
        QVERIFY(::chmod(root + "/dev/hidraw3", 0600) == 0); // another maker's: not the client's business
        // With mode 0644 this node remains readable by the user, yet it is still expected among
        // the problems: reading alone is not enough.
        QVERIFY(::chmod(root + "/dev/hidraw4", 0644) == 0); // the boot loader, read-only
        // asUser hands back a single string, so the list is joined with newlines and split again;
        // SkipEmptyParts makes an empty answer an empty list, not one empty entry.
        const QStringList problems = RecordedDevices::asUser([] {
            return DeviceAccess::inaccessibleMakerDevices().join(QLatin1Char('\n'));
        }).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(problems.size(), 2);
        // Only the start and end of the message are fixed; the middle, the helper's location, is
        // not compared, and the full text is printed on failure.
        QVERIFY2(problems.at(0).startsWith("no access to /dev/hidraw2 (Permission denied); to fix it run: sudo "),
                 qPrintable(problems.at(0)));
        QVERIFY(problems.at(0).endsWith("/velmora-device-access"));
        QVERIFY(problems.at(1).startsWith("no access to /dev/hidraw4 "));
    }
};

// Runs this class's tests through runSuite with the program's arguments.
int runUdevBackendTests(int argc, char **argv)
{
    return runSuite<UdevBackendsTest>(argc, argv);
}

#include "tst_UdevBackends.moc"
