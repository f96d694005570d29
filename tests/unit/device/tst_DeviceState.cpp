// The device state: refresh, sightings, vendor IDs, the changed-device query, library events,
// data reports and the system's device notifications.
#include "DeviceTestSuites.h"
#include "FakeRizer.h"

#include "device/DeviceChangeHandler.h"
#include "device/DeviceManager.h"
#include "device/DeviceRegistry.h"
#include "device/devices_handler.h"
#include "platform/DeviceNotifier_Fake.h"
#include "platform/HidEnumerator_Fake.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// By default an item is of the 0x2F4A/0x0870 product, and its HardwareID is "HW-" followed by the
// DeviceID.
DeviceListItem item(const QString &deviceId, quint32 vendorId = 0x2F4A, quint32 productId = 0x0870)
{
    DeviceListItem i;
    i.DeviceID = deviceId;
    i.vendorId = vendorId;
    i.productId = productId;
    i.HardwareID = QStringLiteral("HW-") + deviceId;
    return i;
}

// Entries carry only a DeviceID. The QMap keeps them sorted by that ID, which the key-order rows
// of changedDevice depend on.
QMap<QString, DeviceEntry> mapOf(const QStringList &ids)
{
    QMap<QString, DeviceEntry> map;
    for (const QString &id : ids) {
        DeviceEntry entry;
        entry.DeviceID = id;
        map.insert(id, entry);
    }
    return map;
}

// Fills the fake library's list with the given DeviceIDs (all of one product).
void attach(const QStringList &ids)
{
    QByteArray &list = FakeRizer::state().list;
    // Clears the whole buffer first so that bytes from an earlier, longer list do not remain past
    // the new entries.
    list.fill('\0');
    FakeRizer::putCount(&list, static_cast<quint16>(ids.size()));
    for (int i = 0; i < ids.size(); ++i)
        FakeRizer::putEntry(&list, i, ids.at(i).toLatin1(), "1.0", "SN", "01", 0x2F4A, 0x0870,
                            QStringLiteral("PATH-") + ids.at(i), QStringLiteral("HW-") + ids.at(i));
}

// Calls the event callback the binding registered with the fake, then runs the event loop so that
// any work the callback posted is done before the spies are read.
void fireLibraryEvent(uint32_t event)
{
    FakeRizer::state().eventCallback(event);
    QCoreApplication::processEvents();
}

} // namespace

class DeviceStateTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { FakeRizer::reset(); }

    // A is seen in all three refreshes and B in only the first. The devices keep only the last
    // list, where the empty DeviceID sorts before "A". Vendor IDs are four uppercase hex digits of
    // vendor then product, so 0x46D/0xC52B becomes "046DC52B".
    void refreshKeepsSightingsAndVendorIds()
    {
        DeviceRegistry registry;
        registry.refresh({item(QStringLiteral("A")), item(QStringLiteral("B"), 0x46D, 0xC52B)});
        registry.refresh({item(QStringLiteral("A"))});
        registry.refresh({item(QStringLiteral("A")), item(QString(), 0x1, 0x2)});

        QCOMPARE(registry.devices().keys(), (QStringList{QString(), QStringLiteral("A")}));
        QCOMPARE(registry.sightings(QStringLiteral("A")), 3);
        QCOMPARE(registry.sightings(QStringLiteral("B")), 1);
        // Only grows, no duplicates, nothing for an entry without DeviceID.
        QCOMPARE(registry.vendorIds(), (QStringList{QStringLiteral("2F4A0870"), QStringLiteral("046DC52B")}));
    }

    // When the same DeviceID appears twice in one refresh, the later entry is kept, but both
    // appearances count as sightings.
    void laterEntryWithSameIdReplacesEarlier()
    {
        DeviceRegistry registry;
        DeviceListItem second = item(QStringLiteral("A"));
        second.HardwareID = QStringLiteral("second");
        registry.refresh({item(QStringLiteral("A")), second});
        QCOMPARE(registry.devices().size(), 1);
        QCOMPARE(registry.firstDevice().HardwareID, QStringLiteral("second"));
        QCOMPARE(registry.sightings(QStringLiteral("A")), 2);
    }

    // "latest key wins" means the greatest key, C, is picked out of the three arrivals. An
    // equal-size swap reports the one that left, not the one that arrived. When nothing changed,
    // the DeviceID is empty.
    void changedDevice_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one arrived") << QStringList{"A"} << QStringList{"A", "B"} << "B";
        QTest::newRow("one left") << QStringList{"A", "B"} << QStringList{"B"} << "A";
        QTest::newRow("two arrived: latest key wins") << QStringList{} << QStringList{"C", "A", "B"} << "C";
        QTest::newRow("swap of equal size: the one that left") << QStringList{"A"} << QStringList{"B"} << "A";
        QTest::newRow("nothing changed") << QStringList{"A"} << QStringList{"A"} << QString();
        QTest::newRow("both empty") << QStringList{} << QStringList{} << QString();
    }

    void changedDevice()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QString, expected);
        QCOMPARE(DeviceRegistry::changeBetween(mapOf(before), mapOf(after)).DeviceID, expected);
    }

    // The fake lists K2 before K1, but the lookups and firstDevice follow DeviceID order (K1, then
    // K2). The data callback, in contrast, is registered for the list's first entry, K2.
    void startRefreshesAndLooksUpEveryDevice()
    {
        attach({QStringLiteral("K2"), QStringLiteral("K1")});
        auto *notifier = new FakeDeviceNotifier;
        DeviceManager manager(new devices_handler(FakeRizer::entries()), notifier);
        QSignalSpy lookups(&manager, &DeviceManager::libraryDeviceLookupRequested);
        manager.start();

        QCOMPARE(lookups.size(), 2);
        QCOMPARE(lookups.at(0).at(0).value<DeviceEntry>().DeviceID, QStringLiteral("K1"));
        QCOMPARE(lookups.at(1).at(0).value<DeviceEntry>().DeviceID, QStringLiteral("K2"));
        QCOMPARE(manager.firstDevice().HardwareID, QStringLiteral("HW-K1"));
        QCOMPARE(manager.handler()->vendorIds(), QStringList{QStringLiteral("2F4A0870")});
        QVERIFY(notifier->started());
        // The data callback is registered for the first entry of the list, with its DevicePath.
        const FakeRizer::Call registration = FakeRizer::state().calls.last();
        QCOMPARE(registration.function, QStringLiteral("dconDeviceData"));
        QCOMPARE(registration.hardwareId, QStringLiteral("HW-K2"));
        QCOMPARE(registration.second, QStringLiteral("PATH-K2"));
        QCOMPARE(registration.magic, RIZER_MAGIC);
    }

    // The devicesChanged argument equals the library event code: 1 here and 2 for the unplug
    // below. Within each burst of five, only the first event is acted on, so events 1, 6, 11 and
    // 16 are the acted-on ones.
    void libraryEventsActOnOneInFive()
    {
        attach({QStringLiteral("K1")});
        DeviceManager manager(new devices_handler(FakeRizer::entries()), new FakeDeviceNotifier);
        manager.start();
        QSignalSpy changes(&manager, &DeviceManager::devicesChanged);
        QSignalSpy lookups(&manager, &DeviceManager::libraryDeviceLookupRequested);

        // A mouse arrives: five events, the first acted on; the event code is the low 16 bits.
        attach({QStringLiteral("K1"), QStringLiteral("M1")});
        for (int i = 0; i < 5; ++i)
            fireLibraryEvent(0x00030001);
        QCOMPARE(changes.size(), 1);
        // The argument 1 matches the low 16 bits of 0x00030001.
        QCOMPARE(changes.at(0).at(0).toInt(), 1);
        QCOMPARE(lookups.size(), 1);
        QCOMPARE(lookups.at(0).at(0).value<DeviceEntry>().DeviceID, QStringLiteral("M1"));

        // Unplugged and plugged again: the page hears of both, the lookup does not run again.
        attach({QStringLiteral("K1")});
        for (int i = 0; i < 5; ++i)
            fireLibraryEvent(2);
        attach({QStringLiteral("K1"), QStringLiteral("M1")});
        for (int i = 0; i < 5; ++i)
            fireLibraryEvent(1);
        QCOMPARE(changes.size(), 3);
        QCOMPARE(changes.at(1).at(0).toInt(), 2);
        QCOMPARE(changes.at(2).at(0).toInt(), 1);
        // The lookup count stays at 1 because M1 was already looked up when it first arrived.
        QCOMPARE(lookups.size(), 1);

        // An acted-on event that changes nothing tells the page nothing.
        fireLibraryEvent(1);
        QCOMPARE(changes.size(), 3);
    }

    // The callback returns 1 for a report it takes. Each report reaches the page as exactly eight
    // bytes in hex, so the ninth byte of a long report (0x99) is dropped.
    void dataReportReachesThePageAsHex()
    {
        attach({QStringLiteral("K1")});
        DeviceManager manager(new devices_handler(FakeRizer::entries()), new FakeDeviceNotifier);
        manager.start();
        QSignalSpy data(&manager, &DeviceManager::deviceData);

        const uint8_t report[] = {0x01, 0xab, 0x00, 0xff, 0x10, 0x20, 0x30, 0x40, 0x99};
        const uint8_t *pointer = report;
        QCOMPARE(FakeRizer::state().dataCallback(&pointer, sizeof(report)), 1);
        const uint8_t shortReport[] = {0x7f};
        pointer = shortReport;
        // Run the event loop so both reports arrive at the spy.
        FakeRizer::state().dataCallback(&pointer, 1);
        QCoreApplication::processEvents();

        QCOMPARE(data.size(), 2);
        QCOMPARE(data.at(0).at(0).toString(), QStringLiteral("01ab00ff10203040"));
        // A short report is not read past its end.
        QCOMPARE(data.at(1).at(0).toString(), QStringLiteral("7f00000000000000"));
    }

    // Columns give the notifier event and device type, the device name, the expected
    // devicesChanged arguments, the product lookup keys, and the expected number of rescans. Only
    // 0x8000 and 0x8004 with device type 5 act, and only for names whose IDs are not in the vendor
    // IDs that K1 registered, 2F4A0870. For those events, arrival signals 2 and removal signals 1.
    void systemNotifications_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("changes");
        QTest::addColumn<QStringList>("lookups");
        QTest::addColumn<int>("rescans");

        const QString otherKeyboard = QStringLiteral("\\\\?\\HID#VID_046D&PID_C52B#1-2:1.0");
        const QString vendorDevice = QStringLiteral("\\\\?\\HID#VID_2F4A&PID_0870#1-3:1.0");
        const QString stick = QStringLiteral("\\\\?\\STORAGE#Volume#1");
        QTest::newRow("other maker's arrival") << 0x8000 << 5 << otherKeyboard << QList<int>{2}
                                               << QStringList{"046DC52B"} << 1;
        QTest::newRow("other maker's removal") << 0x8004 << 5 << otherKeyboard << QList<int>{1} << QStringList{}
                                               << 1;
        QTest::newRow("vendor device arrival") << 0x8000 << 5 << vendorDevice << QList<int>{} << QStringList{}
                                               << 0;
        QTest::newRow("vendor device removal") << 0x8004 << 5 << vendorDevice << QList<int>{} << QStringList{}
                                               << 0;
        // A name carrying no VID or PID still triggers a lookup, with an empty key.
        QTest::newRow("no ids: empty device ID") << 0x8000 << 5 << stick << QList<int>{2} << QStringList{""}
                                                 << 1;
        QTest::newRow("not a device interface") << 0x8000 << 2 << otherKeyboard << QList<int>{} << QStringList{}
                                                << 0;
        QTest::newRow("removal pending") << 0x8003 << 5 << otherKeyboard << QList<int>{} << QStringList{} << 0;
        QTest::newRow("other broadcast") << 0x0007 << 5 << otherKeyboard << QList<int>{} << QStringList{} << 0;
    }

    void systemNotifications()
    {
        QFETCH(int, event);
        QFETCH(int, deviceType);
        QFETCH(QString, name);
        QFETCH(QList<int>, changes);
        QFETCH(QStringList, lookups);
        QFETCH(int, rescans);

        attach({QStringLiteral("K1")});
        auto *notifier = new FakeDeviceNotifier;
        DeviceManager manager(new devices_handler(FakeRizer::entries()), notifier);
        manager.start();
        QSignalSpy changeSpy(&manager, &DeviceManager::devicesChanged);
        QSignalSpy lookupSpy(&manager, &DeviceManager::productLookupRequested);
        QSignalSpy rescanSpy(&manager, &DeviceManager::inputRescanRequested);

        notifier->announce(event, deviceType, name);

        QList<int> seenChanges;
        for (const QList<QVariant> &args : changeSpy)
            seenChanges.append(args.at(0).toInt());
        QStringList seenLookups;
        for (const QList<QVariant> &args : lookupSpy) {
            seenLookups.append(args.at(0).toString());
            // Each lookup also carries the device name exactly as the notifier announced it.
            QCOMPARE(args.at(1).toString(), name);
        }
        QCOMPARE(seenChanges, changes);
        QCOMPARE(seenLookups, lookups);
        QCOMPARE(rescanSpy.size(), rescans);
    }

    // Without library entries, queries and reads return zero-filled buffers of the fixed list and
    // transfer sizes, writes and the existence check return false, and bornRom and checkRom return
    // nonzero.
    void missingEntriesGiveEmptyResults()
    {
        devices_handler handler{RizerEntries()};
        QCOMPARE(handler.queryDevices(), QByteArray(RIZER_LIST_BUFFER_SIZE, '\0'));
        QCOMPARE(handler.read(QStringLiteral("HW-1"), 16, 0), QByteArray(RIZER_TRANSFER_SIZE, '\0'));
        QCOMPARE(handler.readProp(QStringLiteral("HW-1"), 16, 1), QByteArray(RIZER_TRANSFER_SIZE, '\0'));
        QVERIFY(!handler.write(QStringLiteral("HW-1"), QByteArray(4, '\1'), 4, 0));
        QVERIFY(!handler.writeProp(QStringLiteral("HW-1"), QByteArray(4, '\1'), 4, 0));
        QVERIFY(!handler.deviceExists(QStringLiteral("HW-1")));
        QVERIFY(handler.bornRom(QStringLiteral("HW-1"), QByteArray(10, '\1'), 10, 0) != 0);
        QVERIFY(handler.checkRom(QStringLiteral("HW-1"), 10, 0) != 0);
    }

    // The list query asks for usage 1 on two vendor usage pages and leaves every remaining pair
    // zero. It also passes the full list buffer size to the library, and it is the first library
    // call made.
    void listQueryPassesTheUsageFilter()
    {
        devices_handler handler(FakeRizer::entries());
        handler.queryDevices();
        const RizerUsageFilter &filter = FakeRizer::state().lastFilter;
        QCOMPARE(filter.pairs[0].usage, 1);
        QCOMPARE(filter.pairs[0].usagePage, 0xFFA0);
        QCOMPARE(filter.pairs[1].usage, 1);
        QCOMPARE(filter.pairs[1].usagePage, 0xFFAA);
        for (int i = 2; i < RIZER_USAGE_PAIRS; ++i)
            QVERIFY(filter.pairs[i].usage == 0 && filter.pairs[i].usagePage == 0);
        QCOMPARE(FakeRizer::state().calls.first().size, RIZER_LIST_BUFFER_SIZE);
    }

    // The registered vendor ID "2F4A0870" excludes the lowercase "vid_2f4a&pid_0870" path, so the
    // match ignores case. A path without IDs is still returned, with an empty vendor ID. IDs that
    // are found come back in uppercase, such as "046D".
    void hidScanLeavesOutTheMakersDevices()
    {
        devices_handler handler(FakeRizer::entries());
        handler.setVendorIds({QStringLiteral("2F4A0870")});
        handler.setHidEnumerator(std::make_unique<FakeHidEnumerator>(QStringList{
            QStringLiteral("\\\\?\\hid#vid_046d&pid_c52b#hidraw0"),
            QStringLiteral("\\\\?\\hid#vid_2f4a&pid_0870#hidraw1"),
            QStringLiteral("\\\\?\\hid#no-ids#hidraw2"),
        }));
        const QList<OtherHidRecord> records = handler.scanOtherHid();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(0).path, QStringLiteral("\\\\?\\hid#vid_046d&pid_c52b#hidraw0"));
        QCOMPARE(records.at(0).vendorId, QStringLiteral("046D"));
        QCOMPARE(records.at(0).productId, QStringLiteral("C52B"));
        QCOMPARE(records.at(1).vendorId, QString());

        // An enumerator built with false gives no records at all.
        handler.setHidEnumerator(std::make_unique<FakeHidEnumerator>(QStringList{}, false));
        QVERIFY(handler.scanOtherHid().isEmpty());
    }
};

// Returns QTest's result for this suite, which main adds to the others.
int runDeviceStateTests(int argc, char **argv)
{
    DeviceStateTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DeviceState.moc"
