// Firmware images are checked before anything touches the device; the flash runs the whole flow
// against the simulated device library with shortened waits.
#include "SimulatedRizer.h"
#include "UpdatePackages.h"
#include "TestDirs.h"
#include "UpdateTestSuites.h"
#include "LogCapture.h"
#include "device/devices_handler.h"
#include "net/FirmwareFlasher.h"
#include "net/FirmwareImage.h"

#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

#include <memory>

using UpdatePackages::firmwareImageFile;
using UpdatePackages::sampleFirmware;

namespace {

// The hardware id the tests flash; absentDeviceIsNotFlashed uses an id that matches no simulated
// device.
const QString kKeyboard = QStringLiteral("HID\\VID_2F4A&PID_0870&MI_02");

// (size, offset) of each chunk written.
using Chunks = QList<QPair<int, int>>;


QByteArray withMagic(QByteArray file, qint32 first, qint32 second)
{
    // Overwrites the first 8 bytes with two little-endian 32-bit words, to break the header check;
    // 4117, for example, becomes the bytes 15 10 00 00.
    const qint32 words[2] = {qToLittleEndian(first), qToLittleEndian(second)};
    file.replace(0, 8, reinterpret_cast<const char *>(words), 8);
    return file;
}

} // namespace

class FirmwareTest : public QObject
{
    Q_OBJECT
public:
    // One SimulatedRizer serves every test, since it must exist before the library loads and the
    // simulator reads its configuration only once.
    explicit FirmwareTest(SimulatedRizer &rizer) : m_rizer(rizer) {}

private slots:
    void imageChecks_data()
    {
        QTest::addColumn<QByteArray>("file");
        // The expected error is a substring of errorLine; an empty string is contained in any
        // line, so accepted rows only check load's result.
        QTest::addColumn<QString>("error"); // empty: accepted
        const QByteArray good = firmwareImageFile(sampleFirmware(2500));
        QTest::newRow("2,500 bytes") << good << QString();
        QTest::newRow("longest firmware") << firmwareImageFile(sampleFirmware(FirmwareImage::MaxFirmwareLength))
                                          << QString();
        // Padding up to exactly BufferSize is accepted, while one more byte in the next row is
        // refused.
        QTest::newRow("file fills the buffer") << good + QByteArray(FirmwareImage::BufferSize - good.size(), '\0')
                                               << QString();
        QTest::newRow("file longer than the buffer") << good + QByteArray(FirmwareImage::BufferSize - good.size() + 1, '\0')
                                                     << "larger than 67170 bytes";
        QTest::newRow("file without the length field") << good.left(66000) << "shorter than its 66125-byte layout";
        QTest::newRow("first word not 4118") << withMagic(good, 4117, 0) << "does not start with 4118 and 0";
        QTest::newRow("second word not 0") << withMagic(good, 4118, 1) << "does not start with 4118 and 0";
        QTest::newRow("negative length") << firmwareImageFile(sampleFirmware(2500), -1000) << "length -1000 is outside";
        QTest::newRow("length 0") << firmwareImageFile(QByteArray(), 0) << "length 0 is outside";
        // One past MaxFirmwareLength is refused with length 65850, the top of the 1..65849 range
        // in the next row's message.
        QTest::newRow("length reaching into its own field")
            << firmwareImageFile(sampleFirmware(100), FirmwareImage::MaxFirmwareLength + 1) << "length 65850 is outside";
        // Only the range part of the message is compared, not how this length is printed.
        QTest::newRow("length past the buffer") << firmwareImageFile(sampleFirmware(100), 0x7fffffffffLL)
                                                << "is outside 1..65849";
    }

    void imageChecks()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        TempAppDir dir;
        dir.write(QStringLiteral("update.bin"), file);
        FirmwareImage image;
        // load's result must agree with whether an error is expected.
        QCOMPARE(image.load(dir.filePath(QStringLiteral("update.bin"))), error.isEmpty());
        QVERIFY2(image.errorLine().contains(error), qPrintable(image.errorLine()));
    }

    void init()
    {
        // The binding is created before the reset, because the first newHandler call loads the
        // simulator.
        m_handler.reset(m_rizer.newHandler()); // loads the simulator on first use
        QCOMPARE(m_rizer.control(QStringLiteral("reset")), QStringLiteral("ok"));
        // Cleared after the reset, so each test sees only its own chunks.
        SimulatedRizer::chunks().clear();
        m_flasher = std::make_unique<FirmwareFlasher>(*m_handler);
        m_flasher->setTiming(quickFirmwareTiming());
    }

    void cleanup()
    {
        // The flasher goes first because it holds a reference to *m_handler.
        m_flasher.reset();
        m_handler.reset();
    }

    // Chunks of at most 2,000 bytes at running offsets; a whole number of chunks ends with size 0.
    void flashWritesChunks_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<Chunks>("chunks");
        // 2,500 bytes give a full 2,000-byte chunk and a 500-byte rest at offset 2000; 4,000 bytes
        // give two full chunks, then a size-0 chunk at offset 4000.
        QTest::newRow("2,500") << 2500 << Chunks{{2000, 0}, {500, 2000}};
        QTest::newRow("4,000") << 4000 << Chunks{{2000, 0}, {2000, 2000}, {0, 4000}};
        QTest::newRow("1") << 1 << Chunks{{1, 0}};
    }

    void flashWritesChunks()
    {
        QFETCH(int, length);
        QFETCH(Chunks, chunks);
        TempAppDir dir;
        dir.write(QStringLiteral("update.bin"), firmwareImageFile(sampleFirmware(length)));
        QSignalSpy finished(m_flasher.get(), &FirmwareFlasher::finished);
        QSignalSpy status(m_flasher.get(), &FirmwareFlasher::statusChanged);
        // flash returns before the work is done: the flasher reports running and finished arrives
        // later.
        m_flasher->flash(kKeyboard, dir.filePath(QStringLiteral("update.bin")));
        QVERIFY(m_flasher->isRunning());
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.at(0).at(0).value<FirmwareFlasher::Outcome>(), FirmwareFlasher::Flashed);
        QCOMPARE(SimulatedRizer::chunks(), chunks);
        QCOMPARE(status.last().at(0).toString(), QString::fromUtf8("校验成功,启动设备。。。"));
        // The device comes back with its new firmware.
        QTRY_COMPARE(m_rizer.state().value("devices").toArray().at(0).toObject().value("Version").toString(),
                     QStringLiteral("1.3.0"));
    }

    void refusedImageLeavesTheDeviceAlone()
    {
        TempAppDir dir;
        dir.write(QStringLiteral("update.bin"), QByteArray(FirmwareImage::BufferSize + 1, '\x16'));
        QSignalSpy finished(m_flasher.get(), &FirmwareFlasher::finished);
        QSignalSpy status(m_flasher.get(), &FirmwareFlasher::statusChanged);
        // A file of BufferSize + 1 bytes is refused before flash returns: finished has already
        // fired once, the device is still there and no boot loader appeared.
        m_flasher->flash(kKeyboard, dir.filePath(QStringLiteral("update.bin")));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).value<FirmwareFlasher::Outcome>(), FirmwareFlasher::BadImage);
        QCOMPARE(status.last().at(0).toString(), QString::fromUtf8("固件文件无效，设备未作改动"));
        QVERIFY(m_handler->deviceExists(kKeyboard));
        QCOMPARE(m_rizer.state().value("boot").toObject().value("present").toBool(), false);
    }

    void absentDeviceIsNotFlashed()
    {
        TempAppDir dir;
        dir.write(QStringLiteral("update.bin"), firmwareImageFile(sampleFirmware(100)));
        QSignalSpy finished(m_flasher.get(), &FirmwareFlasher::finished);
        // An unknown id ends at once with DeviceAbsent, and not a single chunk is written.
        m_flasher->flash(QStringLiteral("HID\\VID_0000&PID_0000"), dir.filePath(QStringLiteral("update.bin")));
        QCOMPARE(finished.at(0).at(0).value<FirmwareFlasher::Outcome>(), FirmwareFlasher::DeviceAbsent);
        QVERIFY(SimulatedRizer::chunks().isEmpty());
    }

    // The checks come 200, 400 and 700 ms after the reset (4 s, 8 s and 13 s in the program).
    void bootDeviceFoundByTheThirdCheck()
    {
        // The boot loader shows up 500 ms after the reset, so the checks at 200 and 400 ms miss it
        // and the one at 700 ms finds it; the elapsed time must therefore be at least 700 ms.
        QCOMPARE(m_rizer.control(QStringLiteral("set bootDelayMs 500")), QStringLiteral("ok"));
        TempAppDir dir;
        dir.write(QStringLiteral("update.bin"), firmwareImageFile(sampleFirmware(2500)));
        QSignalSpy finished(m_flasher.get(), &FirmwareFlasher::finished);
        QElapsedTimer clock;
        clock.start();
        m_flasher->flash(kKeyboard, dir.filePath(QStringLiteral("update.bin")));
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.at(0).at(0).value<FirmwareFlasher::Outcome>(), FirmwareFlasher::Flashed);
        QVERIFY2(clock.elapsed() >= 700, qPrintable(QString::number(clock.elapsed())));
    }

    void bootDeviceThatNeverAppears()
    {
        LogCapture log;
        // -1 keeps the boot loader away, so all three checks miss, the flash ends with
        // BootDeviceMissing and nothing is written.
        QCOMPARE(m_rizer.control(QStringLiteral("set bootDelayMs -1")), QStringLiteral("ok"));
        TempAppDir dir;
        dir.write(QStringLiteral("update.bin"), firmwareImageFile(sampleFirmware(2500)));
        QSignalSpy finished(m_flasher.get(), &FirmwareFlasher::finished);
        QSignalSpy status(m_flasher.get(), &FirmwareFlasher::statusChanged);
        m_flasher->flash(kKeyboard, dir.filePath(QStringLiteral("update.bin")));
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.at(0).at(0).value<FirmwareFlasher::Outcome>(), FirmwareFlasher::BootDeviceMissing);
        QCOMPARE(status.last().at(0).toString(), QString::fromUtf8("鼠标更新失败。。。"));
        QVERIFY(SimulatedRizer::chunks().isEmpty());
        QVERIFY(!m_flasher->isRunning());
    }

    // Pulled out after the third chunk: said so, and the flash runs again once it is back.
    void unplugMidWriteThenFlashAgain()
    {
        // Four chunks are recorded because the recorder also logs the fourth call, whose write
        // fails after the unplug.
        QCOMPARE(m_rizer.control(QStringLiteral("boot unplug 3")), QStringLiteral("ok"));
        TempAppDir dir;
        dir.write(QStringLiteral("update.bin"), firmwareImageFile(sampleFirmware(20000)));
        QSignalSpy finished(m_flasher.get(), &FirmwareFlasher::finished);
        QSignalSpy status(m_flasher.get(), &FirmwareFlasher::statusChanged);
        m_flasher->flash(kKeyboard, dir.filePath(QStringLiteral("update.bin")));
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.at(0).at(0).value<FirmwareFlasher::Outcome>(), FirmwareFlasher::Unplugged);
        QCOMPARE(status.last().at(0).toString(), QString::fromUtf8("设备已断开，固件未写完，请重新插入设备后重新更新"));
        // Nothing is written past the failed chunk.
        QCOMPARE(SimulatedRizer::chunks().size(), 4);

        QCOMPARE(m_rizer.control(QStringLiteral("boot plug")), QStringLiteral("ok"));
        SimulatedRizer::chunks().clear();
        // After the replug, resume writes the whole image again: 20,000 bytes are 10 full chunks
        // plus the closing size-0 chunk, 11 in all.
        m_flasher->resume(dir.filePath(QStringLiteral("update.bin")));
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.at(1).at(0).value<FirmwareFlasher::Outcome>(), FirmwareFlasher::Flashed);
        QCOMPARE(SimulatedRizer::chunks().size(), 11);
        QTRY_COMPARE(m_rizer.state().value("devices").toArray().at(0).toObject().value("present").toBool(), true);
    }

    void wrongCheckValueIsReported()
    {
        TempAppDir dir;
        QByteArray file = firmwareImageFile(sampleFirmware(2500));
        // Flips the lowest bit of the byte at CheckOffset, so the check value no longer matches.
        file[FirmwareImage::CheckOffset] = static_cast<char>(file.at(FirmwareImage::CheckOffset) ^ 1);
        dir.write(QStringLiteral("update.bin"), file);
        QSignalSpy finished(m_flasher.get(), &FirmwareFlasher::finished);
        QSignalSpy status(m_flasher.get(), &FirmwareFlasher::statusChanged);
        m_flasher->flash(kKeyboard, dir.filePath(QStringLiteral("update.bin")));
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.at(0).at(0).value<FirmwareFlasher::Outcome>(), FirmwareFlasher::CheckFailed);
        QStringList texts;
        for (const QList<QVariant> &signal : qAsConst(status))
            texts.append(signal.at(0).toString());
        // The status signals must be exactly these two texts, in this order.
        QCOMPARE(texts, QStringList({QString::fromUtf8("更新成功"), QString::fromUtf8("校验失败，请重新更新")}));
        // Left in its boot loader, as a real device would be.
        QCOMPARE(m_rizer.state().value("boot").toObject().value("present").toBool(), true);
    }

private:
    // Shared with main and with every test; it outlives this object.
    SimulatedRizer &m_rizer;
    // Owned here, recreated in init and released in cleanup after the flasher.
    std::unique_ptr<devices_handler> m_handler;
    std::unique_ptr<FirmwareFlasher> m_flasher;
};

// Called by main with the program's one simulator; returns qExec's result for this group.
int runFirmwareTests(int argc, char **argv, SimulatedRizer &rizer)
{
    FirmwareTest test(rizer);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Firmware.moc"
