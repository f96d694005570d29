// The device read and write commands and "getDevicesList", against the fake library.
#include "DeviceTestSuites.h"
#include "FakeRizer.h"

#include "RecordingCallback.h"
#include "TestDirs.h"
#include "device/DeviceCommands.h"
#include "device/DeviceListCommand.h"
#include "device/devices_handler.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Starts every request with HardwareID "HW-1" and DevicePath "PATH-1", then applies the given
// members in order: a null value deletes that key and any other value adds or overrides it. For
// example, {"DevicePath", kNone} sends a request carrying only HardwareID plus the other members.
CommandArgs request(const QVariantMap &members)
{
    CommandArgs args{{QStringLiteral("HardwareID"), QStringLiteral("HW-1")},
                     {QStringLiteral("DevicePath"), QStringLiteral("PATH-1")}};
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (it.value().isNull())
            args.remove(it.key());
        else
            args.insert(it.key(), it.value());
    }
    return args;
}

// "dcWrite size=2 at=16 ff02": one library call as the library saw it.
QString describe(const FakeRizer::Call &call)
{
    // Reads carry no data, so their text ends after the "at" part. Only writes get the hex of
    // their bytes appended.
    QString text = QStringLiteral("%1 size=%2 at=%3").arg(call.function).arg(call.size).arg(call.where);
    if (!call.data.isEmpty())
        text += QLatin1Char(' ') + QString::fromLatin1(call.data.toHex());
    return text;
}

// Returns the recorded library calls in the order they were made. If any call carries the wrong
// common arguments, the whole result becomes one entry naming that function, so the comparison
// against the expected calls fails and the failure shows which call was wrong.
QStringList deviceCalls()
{
    QStringList calls;
    for (const FakeRizer::Call &call : FakeRizer::state().calls) {
        // Every per-device call carries the HardwareID, an empty text and the magic number.
        if (call.hardwareId != QLatin1String("HW-1") || !call.second.isEmpty() || call.magic != RIZER_MAGIC)
            return {QStringLiteral("bad common arguments in ") + call.function};
        calls.append(describe(call));
    }
    return calls;
}

// A default-constructed QVariant is null, which is the test request() uses to decide on removal.
const QVariant kNone; // removes a member from the request

// The command of that name, as the dispatcher's table binds it.
CommandFn command(DeviceCommands &commands, const QString &name)
{
    using Method = void (DeviceCommands::*)(const CommandArgs &, const CallbackPtr &);
    // Built once, on first use, and shared by every later lookup.
    static const QHash<QString, Method> methods = {
        {QStringLiteral("readDevicesProp"), &DeviceCommands::readDevicesProp},
        {QStringLiteral("writeDevicesProp"), &DeviceCommands::writeDevicesProp},
        {QStringLiteral("readByAddr"), &DeviceCommands::readByAddr},
        {QStringLiteral("writeByAddr"), &DeviceCommands::writeByAddr},
        {QStringLiteral("isPropEmpty"), &DeviceCommands::isPropEmpty},
        {QStringLiteral("cleanMacroByAddr"), &DeviceCommands::cleanMacroByAddr},
        {QStringLiteral("writeMacroByAddr"), &DeviceCommands::writeMacroByAddr},
    };
    // An unknown name yields a null member pointer, which is how the next check detects it.
    const Method method = methods.value(name);
    if (!method)
        return CommandFn();
    // The lambda holds the commands object by reference, so it must be called while that object is
    // still alive, as answerOf does.
    return [&commands, method](const CommandArgs &args, const CallbackPtr &callback) {
        (commands.*method)(args, callback);
    };
}

// Runs one command against a binding of these entries; its answers as one summary text.
QString answerOf(const RizerEntries &entries, const QString &name, const QVariantMap &members)
{
    // Each call builds a new handler and commands over the given entries, so nothing from an
    // earlier row carries into this one except the fake's own state.
    devices_handler handler(entries);
    DeviceCommands commands(handler);
    const CommandFn fn = command(commands, name);
    if (!fn)
        return QStringLiteral("no such command");
    auto recorder = makeRecorder();
    fn(request(members), recorder);
    // A command that replies more than once is reported as "answered twice" rather than by its
    // first answer. Rows that expect no answer at all expect the text "none".
    return recorder->answers.size() > 1 ? QStringLiteral("answered twice") : recorder->summary();
}

} // namespace

class DeviceCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    // Clears the recorded calls, the memory, the properties and the write result before each test,
    // so every row starts from zeroed memory and a succeeding write.
    void init() { FakeRizer::reset(); }

    // Each row names a command and its request members, the bytes placed at address 16, the result
    // the fake's write returns, the expected answer summary, and the library calls the command is
    // expected to make.
    void commands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QVariantMap>("members");
        QTest::addColumn<QByteArray>("memoryAt16");
        QTest::addColumn<int>("writeResult");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("calls");

        // An empty array leaves the zeroed memory untouched. The three "taken" bytes start with a
        // nonzero byte, so an area holding them is not empty.
        const QByteArray free;
        const QByteArray taken("\x01\xab\x00", 3);
        // Every count-mismatch row expects this same writeByAddr wording, including the
        // writeDevicesProp and writeMacroByAddr rows.
        const QString mismatch = QStringLiteral("fail:0:writeByAddr failed PARAMSIZE not fit PARAMDATA!");

        // readByAddr
        QTest::newRow("read three bytes")
            << "readByAddr" << QVariantMap{{"PARAMSIZE", 3.0}, {"PARAMADDRESS", "0x10"}} << taken << 0
            << "ok:0x01,0xab,0x00" << QStringList{"dcRead size=3 at=16"};
        // The address "  10" reaches the library as 16, so addresses are read as hexadecimal with
        // or without "0x", and leading blanks are skipped. A size given as text works like a
        // number.
        QTest::newRow("read size as text, address with blanks")
            << "readByAddr" << QVariantMap{{"PARAMSIZE", "2"}, {"PARAMADDRESS", "  10"}} << taken << 0
            << "ok:0x01,0xab" << QStringList{"dcRead size=2 at=16"};
        // A size of zero still calls the library, and the answer is "ok:" with no bytes after it.
        QTest::newRow("read nothing") << "readByAddr" << QVariantMap{{"PARAMSIZE", 0.0}, {"PARAMADDRESS", "10"}}
                                      << taken << 0 << "ok:" << QStringList{"dcRead size=0 at=16"};
        // The negative address is handed to the library unchanged, as -16.
        QTest::newRow("read negative address")
            << "readByAddr" << QVariantMap{{"PARAMSIZE", 1.0}, {"PARAMADDRESS", "-0x10"}} << free << 0
            << "ok:0x00" << QStringList{"dcRead size=1 at=-16"};
        // When a required member is missing, there is no answer and no library call. The same
        // holds for a missing DevicePath below.
        QTest::newRow("read without address: no answer")
            << "readByAddr" << QVariantMap{{"PARAMSIZE", 1.0}} << free << 0 << "none" << QStringList{};
        QTest::newRow("read without DevicePath: no answer")
            << "readByAddr" << QVariantMap{{"PARAMSIZE", 1.0}, {"PARAMADDRESS", "0"}, {"DevicePath", kNone}}
            << free << 0 << "none" << QStringList{};
        // 2049 is one past the largest accepted size of 2048. The range check fails before the
        // library is called.
        QTest::newRow("read more than the buffer")
            << "readByAddr" << QVariantMap{{"PARAMSIZE", 2049.0}, {"PARAMADDRESS", "0"}} << free << 0
            << "fail:0:readByAddr failed PARAMSIZE not in 0-2048!" << QStringList{};
        // A negative size fails the same range check.
        QTest::newRow("read negative size")
            << "readByAddr" << QVariantMap{{"PARAMSIZE", -1.0}, {"PARAMADDRESS", "0"}} << free << 0
            << "fail:0:readByAddr failed PARAMSIZE not in 0-2048!" << QStringList{};
        // A size that is not a number fails the same range check instead of being treated as zero.
        QTest::newRow("read size that is no number")
            << "readByAddr" << QVariantMap{{"PARAMSIZE", "lots"}, {"PARAMADDRESS", "0"}} << free << 0
            << "fail:0:readByAddr failed PARAMSIZE not in 0-2048!" << QStringList{};

        // writeByAddr
        QTest::newRow("write cuts items to their low byte")
            << "writeByAddr" << QVariantMap{{"PARAMSIZE", 2.0}, {"PARAMADDRESS", "0x10"}, {"PARAMDATA", "0x1ff,2"}}
            << free << 0 << "ok:writeByAddr success!" << QStringList{"dcWrite size=2 at=16 ff02"};
        // Data items are read as hexadecimal and an empty item counts as 0, so "a,,b" becomes the
        // bytes 0a 00 0b.
        QTest::newRow("write empty item reads as zero")
            << "writeByAddr" << QVariantMap{{"PARAMSIZE", 3.0}, {"PARAMADDRESS", "10"}, {"PARAMDATA", "a,,b"}}
            << free << 0 << "ok:writeByAddr success!" << QStringList{"dcWrite size=3 at=16 0a000b"};
        // Two items against a size of 3 is refused before any library call.
        QTest::newRow("write item count differs")
            << "writeByAddr" << QVariantMap{{"PARAMSIZE", 3.0}, {"PARAMADDRESS", "10"}, {"PARAMDATA", "1,2"}}
            << free << 0 << mismatch << QStringList{};
        // Any nonzero result from the fake's write turns into the plain failure answer, but the
        // write call itself was still made.
        QTest::newRow("write refused by the device")
            << "writeByAddr" << QVariantMap{{"PARAMSIZE", 1.0}, {"PARAMADDRESS", "10"}, {"PARAMDATA", "1"}} << free
            << 5 << "fail:0:writeByAddr failed!" << QStringList{"dcWrite size=1 at=16 01"};
        // The size range is checked before the item count. The single item against a size of 3000
        // gives the range failure, not the mismatch one.
        QTest::newRow("write more than the buffer")
            << "writeByAddr" << QVariantMap{{"PARAMSIZE", 3000.0}, {"PARAMADDRESS", "0"}, {"PARAMDATA", "1"}}
            << free << 0 << "fail:0:writeByAddr failed PARAMSIZE not in 0-2048!" << QStringList{};
        // A write without PARAMDATA gives no answer and makes no call.
        QTest::newRow("write without data: no answer")
            << "writeByAddr" << QVariantMap{{"PARAMSIZE", 1.0}, {"PARAMADDRESS", "10"}} << free << 0 << "none"
            << QStringList{};

        // properties
        QTest::newRow("read property")
            << "readDevicesProp" << QVariantMap{{"PARAMSIZE", 2.0}, {"PARAMID", 7.0}} << free << 0 << "ok:0x0c,0x80"
            << QStringList{"dcReadProp size=2 at=7"};
        // Property 7 holds 0c 80, set in commands(). A one-byte read returns only its first byte.
        QTest::newRow("read property with ID as text")
            << "readDevicesProp" << QVariantMap{{"PARAMSIZE", 1.0}, {"PARAMID", "7"}} << free << 0 << "ok:0x0c"
            << QStringList{"dcReadProp size=1 at=7"};
        // The property ID reaches the library in the "at" field, here 9.
        QTest::newRow("write property")
            << "writeDevicesProp" << QVariantMap{{"PARAMSIZE", 2.0}, {"PARAMID", 9.0}, {"PARAMDATA", "0x10,0x20"}}
            << free << 0 << "ok:writeDevicesProp success!" << QStringList{"dcWriteProp size=2 at=9 1020"};
        // A nonzero write result of 1 is enough to fail.
        QTest::newRow("write property refused")
            << "writeDevicesProp" << QVariantMap{{"PARAMSIZE", 1.0}, {"PARAMID", 9.0}, {"PARAMDATA", "1"}} << free
            << 1 << "fail:0:writeDevicesProp failed!" << QStringList{"dcWriteProp size=1 at=9 01"};
        // The item count is checked for property writes as well, before any call.
        QTest::newRow("write property count differs")
            << "writeDevicesProp" << QVariantMap{{"PARAMSIZE", 1.0}, {"PARAMID", 9.0}, {"PARAMDATA", "1,2"}}
            << free << 0 << mismatch << QStringList{};
        // A property command without PARAMID gives no answer and makes no call.
        QTest::newRow("property without ID: no answer")
            << "readDevicesProp" << QVariantMap{{"PARAMSIZE", 1.0}} << free << 0 << "none" << QStringList{};

        // isPropEmpty and cleanMacroByAddr
        QTest::newRow("empty area") << "isPropEmpty" << QVariantMap{{"PARAMSIZE", 3.0}, {"PARAMADDRESS", "10"}}
                                    << free << 0 << "ok:true" << QStringList{"dcRead size=3 at=16"};
        // The read finds the nonzero first byte of the taken bytes, so the area is reported as not
        // empty.
        QTest::newRow("taken area") << "isPropEmpty" << QVariantMap{{"PARAMSIZE", 3.0}, {"PARAMADDRESS", "10"}}
                                    << taken << 0 << "ok:false" << QStringList{"dcRead size=3 at=16"};
        // Cleaning writes PARAMSIZE zero bytes over the area, whatever it held before.
        QTest::newRow("clean area")
            << "cleanMacroByAddr" << QVariantMap{{"PARAMSIZE", 3.0}, {"PARAMADDRESS", "10"}} << taken << 0
            << "ok:cleanMacroByAddr success!" << QStringList{"dcWrite size=3 at=16 000000"};
        // The zero write is still made; only the answer reports the device's refusal.
        QTest::newRow("clean refused")
            << "cleanMacroByAddr" << QVariantMap{{"PARAMSIZE", 3.0}, {"PARAMADDRESS", "10"}} << taken << 3
            << "fail:0:cleanMacroByAddr failed!" << QStringList{"dcWrite size=3 at=16 000000"};
        // A size of 4096 is outside 0-2048, so nothing is written.
        QTest::newRow("clean more than the buffer")
            << "cleanMacroByAddr" << QVariantMap{{"PARAMSIZE", 4096.0}, {"PARAMADDRESS", "10"}} << taken << 0
            << "fail:0:cleanMacroByAddr failed PARAMSIZE not in 0-2048!" << QStringList{};

        // writeMacroByAddr
        QTest::newRow("macro into free area")
            << "writeMacroByAddr" << QVariantMap{{"PARAMSIZE", 2.0}, {"PARAMADDRESS", "0x10"}, {"PARAMDATA", "5,6"}}
            << free << 0 << "ok:true" << QStringList{"dcRead size=2 at=16", "dcWrite size=2 at=16 0506"};
        // The command reads the area first. Because the area is not empty, it answers with the
        // PARAMADDRESS text exactly as sent, leading blank included, and does not write.
        QTest::newRow("macro into taken area answers the address as given")
            << "writeMacroByAddr" << QVariantMap{{"PARAMSIZE", 3.0}, {"PARAMADDRESS", " 0x10"}, {"PARAMDATA", "5,6,7"}}
            << taken << 0 << "ok: 0x10" << QStringList{"dcRead size=3 at=16"};
        // The area was free, so the command reads and then writes. The write's nonzero result
        // gives the failure answer.
        QTest::newRow("macro refused by the device")
            << "writeMacroByAddr" << QVariantMap{{"PARAMSIZE", 1.0}, {"PARAMADDRESS", "0x10"}, {"PARAMDATA", "5"}}
            << free << 4 << "fail:0:writeMacroByAddr failed!" << QStringList{"dcRead size=1 at=16", "dcWrite size=1 at=16 05"};
        // The item count is checked before the read, so not even the read is made.
        QTest::newRow("macro count differs: device untouched")
            << "writeMacroByAddr" << QVariantMap{{"PARAMSIZE", 2.0}, {"PARAMADDRESS", "0x10"}, {"PARAMDATA", "5"}}
            << taken << 0 << mismatch << QStringList{};
    }

    void commands()
    {
        QFETCH(QString, command);
        QFETCH(QVariantMap, members);
        QFETCH(QByteArray, memoryAt16);
        QFETCH(int, writeResult);
        QFETCH(QString, answer);
        QFETCH(QStringList, calls);

        // Memory offset 16 is the address that the hex text "10" or "0x10" names in the rows.
        FakeRizer::state().memory.replace(16, memoryAt16.size(), memoryAt16);
        // Property 7 is the one the property-read rows expect back as 0c 80.
        FakeRizer::state().props.insert(7, QByteArray("\x0c\x80", 2));
        FakeRizer::state().writeResult = writeResult;
        QCOMPARE(answerOf(FakeRizer::entries(), command, members), answer);
        QCOMPARE(deviceCalls(), calls);
    }

    // Writes the largest accepted transfer and reads it back. Item i is i % 256 in hex, so byte
    // 255 is ff and byte 2047 (2047 % 256 = 255) is ff too. The read answer must list exactly
    // RIZER_TRANSFER_SIZE items, which also shows that this constant equals the 2048 sent as
    // PARAMSIZE.
    void fullBufferRoundTrip()
    {
        devices_handler handler(FakeRizer::entries());
        DeviceCommands commands(handler);
        QStringList items;
        for (int i = 0; i < RIZER_TRANSFER_SIZE; ++i)
            items.append(QString::number(i % 256, 16));
        auto written = makeRecorder();
        commands.writeByAddr(request({{"PARAMSIZE", 2048.0}, {"PARAMADDRESS", "0x100"}, {"PARAMDATA", items.join(',')}}),
                             written);
        QCOMPARE(written->summary(), QStringLiteral("ok:writeByAddr success!"));

        auto read = makeRecorder();
        commands.readByAddr(request({{"PARAMSIZE", 2048.0}, {"PARAMADDRESS", "0x100"}}), read);
        const QStringList replied = read->answers.value(0).text.split(',');
        QCOMPARE(replied.size(), RIZER_TRANSFER_SIZE);
        QCOMPARE(replied.at(0), QStringLiteral("0x00"));
        QCOMPARE(replied.at(255), QStringLiteral("0xff"));
        QCOMPARE(replied.at(2047), QStringLiteral("0xff"));
    }

    // With no library entries, reads return zero bytes and the empty test passes, while writes and
    // macros fail.
    void withoutLibrary_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QVariantMap>("members");
        QTest::addColumn<QString>("answer");
        QTest::newRow("read") << "readByAddr" << QVariantMap{{"PARAMSIZE", 2.0}, {"PARAMADDRESS", "0"}}
                              << "ok:0x00,0x00";
        QTest::newRow("property") << "readDevicesProp" << QVariantMap{{"PARAMSIZE", 1.0}, {"PARAMID", 1.0}}
                                  << "ok:0x00";
        QTest::newRow("empty test") << "isPropEmpty" << QVariantMap{{"PARAMSIZE", 2.0}, {"PARAMADDRESS", "0"}}
                                    << "ok:true";
        QTest::newRow("write") << "writeByAddr"
                               << QVariantMap{{"PARAMSIZE", 1.0}, {"PARAMADDRESS", "0"}, {"PARAMDATA", "1"}}
                               << "fail:0:writeByAddr failed!";
        QTest::newRow("macro") << "writeMacroByAddr"
                               << QVariantMap{{"PARAMSIZE", 1.0}, {"PARAMADDRESS", "0"}, {"PARAMDATA", "1"}}
                               << "fail:0:writeMacroByAddr failed!";
    }

    void withoutLibrary()
    {
        QFETCH(QString, command);
        QFETCH(QVariantMap, members);
        QFETCH(QString, answer);
        // The default-constructed RizerEntries has no functions bound, matching
        // missingEntriesGiveEmptyResults in the state tests.
        QCOMPARE(answerOf(RizerEntries(), command, members), answer);
    }

    // The conf fixture and one page folder for VK870 are written into a temporary app directory.
    // The fake list then gets four entries, and only the one that has a record, a folder and a
    // DeviceID is expected in the answer.
    void devicesListFromConfAndViewFolders()
    {
        TempAppDir app;
        app.write(QStringLiteral("Resources/profiles/conf.xml"), fixtureBytes(QStringLiteral("device/conf-three-products.xml")));
        app.write(QStringLiteral("view/device/VK870/index.html"), "<html></html>");
        QByteArray &list = FakeRizer::state().list;
        // The count must match the number of entries filled in below, since the list is read up to
        // this count.
        FakeRizer::putCount(&list, 4);
        FakeRizer::putEntry(&list, 0, "VK870-0001", "1.2.0", "K870", "01", 0x2F4A, 0x0870, "P\"1", "H1");
        FakeRizer::putEntry(&list, 1, "VM310-0001", "2.0.1", "M310", "02", 0x2F4A, 0x0310, "P2", "H2"); // no folder
        FakeRizer::putEntry(&list, 2, "UNKNOWN-01", "1", "U", "03", 0x2F4A, 0x0999, "P3", "H3"); // no record
        FakeRizer::putEntry(&list, 3, "", "1", "E", "04", 0x2F4A, 0x0111, "P4", "H4");           // no DeviceID
        devices_handler handler(FakeRizer::entries());
        DeviceListCommand command(handler);
        QSignalSpy messages(&command, &DeviceListCommand::browserMessage);
        QSignalSpy flags(&command, &DeviceListCommand::captureFlagsCleared);

        auto recorder = makeRecorder();
        command.getDevicesList({}, recorder);

        // The quote in the DevicePath "P\"1" comes back escaped inside the JSON text.
        QCOMPARE(recorder->summary(),
                 QStringLiteral("ok:[{\"DeviceID\":\"VK870-0001\",\"DevicePath\":\"P\\\"1\",\"HardwareID\":\"H1\","
                                "\"SN\":\"K870\",\"Version\":\"1.2.0\",\"MASK\":\"01\",\"productType\":\"keyboard\","
                                "\"productCategory\":\"0\",\"productName\":\"VK870 Keyboard\",\"productCN\":\"VK870\","
                                "\"description\":\"\",\"device\":\"VK870\"}]"));
        QCOMPARE(messages.size(), 1);
        // Only the device that is listed in the answer produces a browser message.
        QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("checkDevice,VK870"));
        // The mouse has a record, so its flag is cleared even though its page folder is missing.
        QCOMPARE(flags.size(), 1);
        QCOMPARE(flags.at(0).at(0).toBool(), true);
        QCOMPARE(flags.at(0).at(1).toBool(), true);
        // The list query registered the data callback for the first entry again.
        QCOMPARE(FakeRizer::state().calls.last().function, QStringLiteral("dconDeviceData"));
    }

    // Without conf.xml, the command fails even though the fake library is bound.
    void devicesListWithoutConf()
    {
        TempAppDir app;
        devices_handler handler(FakeRizer::entries());
        DeviceListCommand command(handler);
        auto recorder = makeRecorder();
        command.getDevicesList({}, recorder);
        QCOMPARE(recorder->summary(), QStringLiteral("fail:0:queryProfile load xml file failed!"));
    }

    // With conf.xml present but no library entries, the list is empty rather than failed.
    void devicesListWithoutLibrary()
    {
        TempAppDir app;
        app.write(QStringLiteral("Resources/profiles/conf.xml"), fixtureBytes(QStringLiteral("device/conf-three-products.xml")));
        devices_handler handler{RizerEntries()};
        DeviceListCommand command(handler);
        auto recorder = makeRecorder();
        command.getDevicesList({}, recorder);
        QCOMPARE(recorder->summary(), QStringLiteral("ok:[]"));
    }
};

// Returns QTest's result for this suite, which is nonzero when a test failed; main adds these
// results together.
int runDeviceCommandTests(int argc, char **argv)
{
    DeviceCommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DeviceCommands.moc"
