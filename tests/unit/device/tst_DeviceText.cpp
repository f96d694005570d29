// Texts and records of the device layer: the library's list buffer, device ID texts, hex texts.
#include "DeviceTestSuites.h"
#include "FakeRizer.h"

#include "device/DeviceIdText.h"
#include "device/DeviceListBuffer.h"
#include "device/EventCounter.h"
#include "device/HexText.h"

#include <QtTest>

namespace {

// 255 characters, the full path length the "every field full" row relies on.
const QString kLongPath = QString(255, QLatin1Char('p'));

// Writes the count header and fills the first `entries` entries separately, so a row can make the
// header and the data disagree; entry i gets the ID "DEV-i".
QByteArray listWith(int count, int entries)
{
    // Starts as zero bytes at the library's fixed size, so any entry not filled stays zero.
    QByteArray list(RIZER_LIST_BUFFER_SIZE, '\0');
    FakeRizer::putCount(&list, static_cast<quint16>(count));
    for (int i = 0; i < entries; ++i)
        FakeRizer::putEntry(&list, i, "DEV-" + QByteArray::number(i), "1.0", "SN", "01", 1, 2, QStringLiteral("P"),
                            QStringLiteral("H"));
    return list;
}

} // namespace

class DeviceTextTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row fills the second of two entries, so the parser must find the second entry at its
    // own offset and leave the first intact.
    void parsesEntryFields_data()
    {
        QTest::addColumn<QByteArray>("deviceId");
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("sn");
        QTest::addColumn<QByteArray>("mask");
        QTest::addColumn<QString>("devicePath");
        QTest::addColumn<QString>("hardwareId");

        QTest::newRow("short texts") << QByteArray("VK870-0001") << QByteArray("1.2.0") << QByteArray("K87")
                                     << QByteArray("1") << QStringLiteral("\\\\?\\hid#vid_2f4a&pid_0870")
                                     << QStringLiteral("HID\\VID_2F4A&PID_0870");
        // Each length fills its field to the end, so the parser must stop at the field's size
        // rather than at a terminating NUL, and must not run into the next field.
        QTest::newRow("every field full, no NUL")
            << QByteArray(40, 'D') << QByteArray(17, 'V') << QByteArray(14, 'S') << QByteArray("MK") << kLongPath
            << QString(255, QLatin1Char('h'));
        QTest::newRow("empty texts") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << QString()
                                     << QString();
        // Path and hardware ID stay UTF-16 through the parser, while the byte fields are compared
        // as Latin-1 below.
        QTest::newRow("non-Latin UTF-16") << QByteArray("X") << QByteArray("2") << QByteArray("3") << QByteArray("4")
                                          << QStringLiteral("路径") << QStringLiteral("设备");
    }

    void parsesEntryFields()
    {
        QFETCH(QByteArray, deviceId);
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, sn);
        QFETCH(QByteArray, mask);
        QFETCH(QString, devicePath);
        QFETCH(QString, hardwareId);

        QByteArray list(RIZER_LIST_BUFFER_SIZE, '\0');
        FakeRizer::putCount(&list, 2);
        FakeRizer::putEntry(&list, 0, "FIRST", "0", "0", "0", 0, 0, QString(), QString());
        FakeRizer::putEntry(&list, 1, deviceId, version, sn, mask, 0x46D, 0xC52B, devicePath, hardwareId);
        const QVector<DeviceListItem> items = DeviceListBuffer::parse(list);

        QCOMPARE(items.size(), 2);
        const DeviceListItem &item = items.at(1);
        // Byte fields are read as Latin-1; in the empty row a null QString is compared to an empty
        // one, which QCOMPARE treats as equal.
        QCOMPARE(item.DeviceID, QString::fromLatin1(deviceId));
        QCOMPARE(item.Version, QString::fromLatin1(version));
        QCOMPARE(item.SN, QString::fromLatin1(sn));
        QCOMPARE(item.MASK, QString::fromLatin1(mask));
        QCOMPARE(item.vendorId, 0x46Du);
        QCOMPARE(item.productId, 0xC52Bu);
        QCOMPARE(item.DevicePath, devicePath);
        QCOMPARE(item.HardwareID, hardwareId);
        // Confirms that filling the second entry, even at full length, did not spill into the
        // first.
        QCOMPARE(items.at(0).DeviceID, QStringLiteral("FIRST"));
    }

    void countIsKeptWithinTheBuffer_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("expected");
        // The count header wins over the data: three filled entries with a count of 0 give none,
        // and with a count of 2 give two.
        QTest::newRow("no devices") << listWith(0, 3) << 0;
        QTest::newRow("count below filled entries") << listWith(2, 3) << 2;
        QTest::newRow("twenty") << listWith(20, 20) << 20;
        // A count of 65535 is held to the 20 entries the buffer yields, the same as the exact
        // count of twenty.
        QTest::newRow("count above twenty") << listWith(0xFFFF, 20) << 20;
        // The cut keeps 2 + 2105 × 3 + 100 = 6417 bytes, and the expected size is 3: entries the
        // shortened buffer cannot hold are dropped even though the header says 5.
        QTest::newRow("buffer shorter than the count") << listWith(5, 5).left(2 + 2105 * 3 + 100) << 3;
        // One byte cannot hold the count header, so nothing is parsed.
        QTest::newRow("no count at all") << QByteArray(1, '\x05') << 0;
    }

    void countIsKeptWithinTheBuffer()
    {
        QFETCH(QByteArray, list);
        QFETCH(int, expected);
        QCOMPARE(DeviceListBuffer::parse(list).size(), expected);
    }

    // Each ID is printed in upper-case hex, padded to at least four digits, vendor first.
    void sidText_data()
    {
        QTest::addColumn<uint>("vendorId");
        QTest::addColumn<uint>("productId");
        QTest::addColumn<QString>("expected");
        QTest::newRow("padded") << 0x46Du << 0xC52Bu << QStringLiteral("046DC52B");
        QTest::newRow("zeros") << 0u << 0u << QStringLiteral("00000000");
        QTest::newRow("upper case") << 0xabcdu << 0xef01u << QStringLiteral("ABCDEF01");
        // Padding is a minimum, not a width: 0x12345 keeps all five digits and 0x1 becomes 0001,
        // giving 123450001.
        QTest::newRow("wider than four digits") << 0x12345u << 0x1u << QStringLiteral("123450001");
    }

    void sidText()
    {
        QFETCH(uint, vendorId);
        QFETCH(uint, productId);
        QFETCH(QString, expected);
        QCOMPARE(DeviceIdText::sid(vendorId, productId), expected);
    }

    // Reads the IDs after upper-case VID_ and PID_ keys in an interface name, keeping their case
    // and joining vendor then product.
    void idsFromInterfaceName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("HID interface") << QStringLiteral("\\\\?\\HID#VID_046D&PID_C52B&MI_00#7&1a#{4d1e}")
                                       << QStringLiteral("046DC52B");
        QTest::newRow("case kept") << QStringLiteral("USB#VID_2f4a&PID_0870") << QStringLiteral("2f4a0870");
        // An ID ends at the next & or # or after four characters, so 46D and 1 come out unpadded
        // as 46D1.
        QTest::newRow("short ids") << QStringLiteral("VID_46D&PID_1#") << QStringLiteral("46D1");
        QTest::newRow("at most four characters") << QStringLiteral("VID_046D&PID_C52B7")
                                                 << QStringLiteral("046DC52B");
        QTest::newRow("lower-case keys do not match") << QStringLiteral("hid#vid_046d&pid_c52b") << QString();
        QTest::newRow("no ids (USB stick)") << QStringLiteral("\\\\?\\STORAGE#Volume#{53f5630d}") << QString();
    }

    void idsFromInterfaceName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(DeviceIdText::fromInterfaceName(name), expected);
    }

    // Only lower-case vid_ and pid_ keys match in a HID path, and the IDs come out upper-cased;
    // without a match both outputs stay empty.
    void idsFromHidPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("vendorId");
        QTest::addColumn<QString>("productId");
        QTest::newRow("lower case path") << QStringLiteral("\\\\?\\hid#vid_046d&pid_c52b#hidraw0")
                                         << QStringLiteral("046D") << QStringLiteral("C52B");
        QTest::newRow("upper-case keys do not match") << QStringLiteral("HID#VID_046D&PID_C52B") << QString()
                                                      << QString();
    }

    void idsFromHidPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, vendorId);
        QFETCH(QString, productId);
        QString vid;
        QString pid;
        DeviceIdText::fromHidPath(path, &vid, &pid);
        QCOMPARE(vid, vendorId);
        QCOMPARE(pid, productId);
    }

    // The rows fix the rules: leading white space, an optional sign, an optional 0x or 0X prefix,
    // hex digits up to the first other character, and 0 when no digit is read.
    void hexParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain digits") << QStringLiteral("1f") << 0x1f;
        QTest::newRow("prefix") << QStringLiteral("0x0100") << 0x100;
        QTest::newRow("upper-case prefix") << QStringLiteral("0XAB") << 0xab;
        QTest::newRow("white space and sign") << QStringLiteral(" \t+ff") << 0xff;
        QTest::newRow("negative") << QStringLiteral("-0x10") << -16;
        QTest::newRow("stops at other character") << QStringLiteral("12zz") << 0x12;
        QTest::newRow("no digits") << QStringLiteral("zz") << 0;
        QTest::newRow("prefix without digits") << QStringLiteral("0x") << 0;
        QTest::newRow("empty") << QString() << 0;
        // Values beyond 32 bits clamp: 0xFFFFFFFFF gives INT32_MAX and its negation INT32_MIN.
        QTest::newRow("above range") << QStringLiteral("0xFFFFFFFFF") << 2147483647;
        // Written as a long long and cast, because 2147483648 does not fit in int.
        QTest::newRow("below range") << QStringLiteral("-0xFFFFFFFFF") << int(-2147483648LL);
    }

    void hexParsing()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(HexText::parseInt32(text), expected);
    }

    // The text is split at commas and each item parsed by the hex rules above, keeping its low 8
    // bits, so an empty or junk item gives 0 and 0x1ff or -1 gives 0xff.
    void byteItems_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        // Splitting an empty text still yields one empty item, hence one zero byte.
        QTest::newRow("empty text is one item") << QString() << QByteArray(1, '\0');
        QTest::newRow("low 8 bits") << QStringLiteral("0x1ff,2,-1") << QByteArray("\xff\x02\xff");
        // Empty items in the middle and after a trailing comma each become a zero byte: four items
        // from a,,b,.
        QTest::newRow("empty items") << QStringLiteral("a,,b,") << QByteArray("\x0a\x00\x0b\x00", 4);
        QTest::newRow("blanks and junk") << QStringLiteral(" 7 ,zz, 0x,1z2") << QByteArray("\x07\x00\x00\x01", 4);
        // The NUL ends the first item's digits like any other non-hex character, so that item
        // reads as 1, not 15.
        QTest::newRow("NUL inside an item") << QStringLiteral("1") + QChar(0) + QStringLiteral("5,3")
                                            << QByteArray("\x01\x03");
        // é stops the first item after the 4, and the second item has no digits, giving 0.
        QTest::newRow("non-Latin character") << QStringLiteral("4\u00e9,\u4e00") << QByteArray("\x04\x00", 2);
    }

    void byteItems()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(HexText::byteItems(text), expected);
    }

    // The first n bytes are printed as 0x-prefixed two-digit lower-case hex joined by commas; n of
    // 0 gives an empty text and an n past the array is clipped to its size.
    void byteListText()
    {
        const QByteArray bytes("\x01\xab\x00\xff", 4);
        QCOMPARE(HexText::byteList(bytes, 3), QStringLiteral("0x01,0xab,0x00"));
        QCOMPARE(HexText::byteList(bytes, 4), QStringLiteral("0x01,0xab,0x00,0xff"));
        QCOMPARE(HexText::byteList(bytes, 0), QString());
        QCOMPARE(HexText::byteList(bytes, 9), HexText::byteList(bytes, 4));
    }

    // step() is true on the first call and on every fifth after it, so calls 0, 5 and 10 of twelve
    // act.
    void eventCounterActsOnOneInFive()
    {
        EventCounter counter;
        QString pattern;
        for (int i = 0; i < 12; ++i)
            pattern += counter.step() ? QLatin1Char('X') : QLatin1Char('.');
        QCOMPARE(pattern, QStringLiteral("X....X....X."));
    }
};

// Returns qExec's count of failed tests, zero when all pass.
int runDeviceTextTests(int argc, char **argv)
{
    DeviceTextTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DeviceText.moc"
