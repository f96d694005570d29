// The virtual device and recording commands with fakes behind them: every answer, the log
// line of a failure, and the key maps a running capture works with.
#include "MacroFixture.h"
#include "MacroTestSuites.h"

#include "RecordingCallback.h"
#include "common/AppDirectory.h"
#include "common/Log.h"
#include "device/DeviceAccessWatch.h"
#include "device/MacroCommands.h"
#include "device/MacroRecorder.h"
#include "device/VirtualDevice.h"
#include "platform/DeviceAccess.h"
#include "platform/InputInterceptor_Fake.h"
#include "platform/KeyObserver_Fake.h"
#include "platform/OutputDevice_Fake.h"
#include "common/UserPickedFiles.h"
#include "profiles/ProfileCommands.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <cerrno>

namespace {

using Command = void (MacroCommands::*)(const CommandArgs &, const CallbackPtr &);

// The commands over a virtual device with (or without) an output device, an interceptor that
// opens (or not) and a key observer that starts (or not).
struct Commands {
    // Each time capture starts, the device calls this factory. The factory builds a fake
    // interceptor, keeps a raw pointer to it in interceptor and hands ownership to the device. The
    // members are declared in dependency order, so fixture and interceptor exist before device is
    // constructed. The access watch's check reports no problems.
    Commands(bool output, bool inputOpens, bool observerStarts,
             const QString &inputError = QStringLiteral("no keyboard or mouse"))
        : device(output ? std::make_unique<FakeOutputDevice>() : nullptr,
                 [this, inputOpens, inputError]() -> std::unique_ptr<InputInterceptor> {
                     interceptor = new FakeInputInterceptor(inputOpens, inputError);
                     return std::unique_ptr<InputInterceptor>(interceptor);
                 },
                 fixture.loader),
          recorder(std::make_unique<FakeKeyObserver>(observerStarts)),
          access([] { return QStringList(); }), commands(device, recorder, access)
    {
        // The log goes into the fixture's directory so that log() can read it; the destructor
        // points it back at "app.log".
        Log::setFilePath(fixture.dir.filePath(QStringLiteral("app.log")));
    }
    ~Commands() { Log::setFilePath(QStringLiteral("app.log")); }

    // Runs a command with empty arguments and returns its recorded summary.
    QString answer(Command command)
    {
        auto callback = makeRecorder();
        (commands.*command)({}, callback);
        return callback->summary();
    }
    QString log() const { return QString::fromUtf8(fixture.dir.read(QStringLiteral("app.log"))); }

    MacroFixture fixture;
    // Points at the interceptor most recently made by the factory, which the virtual device owns.
    // It stays null until capture has started.
    FakeInputInterceptor *interceptor = nullptr;
    VirtualDevice device;
    MacroRecorder recorder;
    DeviceAccessWatch access;
    MacroCommands commands;
};

} // namespace

class MacroCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void withoutAnOutputDeviceTheVirtualDeviceCannotBeSwitched()
    {
        Commands c(false, true, true);
        QCOMPARE(c.answer(&MacroCommands::startVDevice), QStringLiteral("fail:0:outPutDevice Not found!"));
        QCOMPARE(c.answer(&MacroCommands::stopVDevice), QStringLiteral("fail:0:outPutDevice Not found!"));
        // keyMapChanged succeeds even without an output device.
        QCOMPARE(c.answer(&MacroCommands::keyMapChanged), QStringLiteral("ok:keyMapChanged success"));
        QVERIFY(!c.device.capturing());
    }

    void devicesThatCannotBeTakenFailVisiblyAndAreLogged()
    {
        // An output device is present but the interceptor does not open, so start fails on the
        // input side and the failure text is logged.
        Commands c(true, false, true);
        QCOMPARE(c.answer(&MacroCommands::startVDevice), QStringLiteral("fail:0:inputDevice Not found!"));
        QVERIFY(!c.device.capturing());
        QVERIFY(c.log().contains(QStringLiteral("Application Error: input capture unavailable: no keyboard or mouse")));
    }

    void missingAccessTellsThePageTheCommandThatFixesIt_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fix");
        QTest::newRow("keyboard") << int(DeviceAccess::Node::InputDevice) << "/dev/input/event3"
                                  << "to fix it run: sudo usermod -aG input ";
        QTest::newRow("uinput") << int(DeviceAccess::Node::Uinput) << "/dev/uinput"
                                << "to fix it run: sudo " + AppDirectory::programFilePath("velmora-device-access");
    }

    void missingAccessTellsThePageTheCommandThatFixesIt()
    {
        QFETCH(int, node);
        QFETCH(QString, path);
        QFETCH(QString, fix);
        // EACCES is rendered as "Permission denied", followed by the command that grants access to
        // that node.
        const QString noAccess = DeviceAccess::noAccessText(DeviceAccess::Node(node), path, EACCES);
        QVERIFY2(noAccess.startsWith("no access to " + path + " (Permission denied); " + fix), qPrintable(noAccess));
        // The interceptor fails with the access text. The watch then tells the page once, with a
        // "deviceAccess," prefix, besides logging it.
        Commands c(true, false, true, noAccess);
        QSignalSpy page(&c.access, &DeviceAccessWatch::browserMessage);
        QCOMPARE(c.answer(&MacroCommands::startVDevice), QStringLiteral("fail:0:inputDevice Not found!"));
        QCOMPARE(page.size(), 1);
        QCOMPARE(page.first().first().toString(), "deviceAccess," + noAccess);
        QVERIFY(c.log().contains("Application Error: input capture unavailable: " + noAccess));
    }

    void otherInputFailuresLeaveThePageToTheAnswer()
    {
        // The default failure text is not an access problem, so the page hears nothing beyond the
        // command's own answer.
        Commands c(true, false, true);
        QSignalSpy page(&c.access, &DeviceAccessWatch::browserMessage);
        c.answer(&MacroCommands::startVDevice);
        QCOMPARE(page.size(), 0);
    }

    void makerDevicesWithoutAccessAreToldOnceEach()
    {
        MacroFixture fixture;
        Log::setFilePath(fixture.dir.filePath(QStringLiteral("app.log")));
        QStringList problems{"no access to /dev/hidraw2 (Permission denied); to fix it run: sudo x"};
        // The lambda captures problems by reference, so the later append is seen by the third
        // check.
        DeviceAccessWatch watch([&] { return problems; });
        QSignalSpy page(&watch, &DeviceAccessWatch::browserMessage);
        watch.checkMakerDevices();
        watch.checkMakerDevices();
        problems.append("no access to /dev/hidraw4 (Permission denied); to fix it run: sudo x");
        watch.checkMakerDevices();
        Log::setFilePath(QStringLiteral("app.log"));
        // The repeated second check sends nothing new. The third check sends only the newly added
        // problem, which makes two messages in all.
        QCOMPARE(page.size(), 2);
        QCOMPARE(page.at(1).first().toString(), "deviceAccess," + problems.last());
        QVERIFY(QString::fromUtf8(fixture.dir.read("app.log")).contains("Application Error: " + problems.first()));
    }

    void startAndStopSwitchCapture()
    {
        Commands c(true, true, true);
        QCOMPARE(c.answer(&MacroCommands::startVDevice), QStringLiteral("ok:startVDevice success"));
        QVERIFY(c.device.capturing());
        // Starting again replaces the capture.
        QCOMPARE(c.answer(&MacroCommands::startVDevice), QStringLiteral("ok:startVDevice success"));
        QCOMPARE(c.answer(&MacroCommands::stopVDevice), QStringLiteral("ok:stopVDevice success"));
        QVERIFY(!c.device.capturing());
        QCOMPARE(c.answer(&MacroCommands::stopVDevice), QStringLiteral("ok:stopVDevice success"));
    }

    // The OTHERKB keyboard's map binds scan code 30; once the page's copy of it is changed to
    // bind 31, keyMapChanged makes capture keep 31 back and let 30 pass.
    void keyMapChangedReloadsTheMapsOfARunningCapture()
    {
        Commands c(true, true, true);
        QCOMPARE(c.answer(&MacroCommands::startVDevice), QStringLiteral("ok:startVDevice success"));
        Stroke stroke;
        stroke.hardwareId = MacroFixture::kOtherKeyboard;
        stroke.code = 31;
        c.interceptor->inject(stroke);
        // Scan code 31 is not bound in the map loaded at start, so the stroke is passed through.
        // waitForPassed waits up to 2000 ms for that many passed strokes.
        QVERIFY(c.interceptor->waitForPassed(1, 2000));

        UserPickedFiles picked;
        ProfileCommands profiles(c.fixture.profiles, picked);
        auto edited = makeRecorder();
        // The edit sets scanCode on every child of /conf in the cached copy of OTHERKB's map;
        // capture has not seen it yet.
        profiles.modifyProfile({{"filePath", "view/device/OTHERKB/xml/configuration.xml"}, {"xpath", "/conf/*"},
                                {"attribute", "scanCode"}, {"attributeValue", "31"}},
                               edited);
        QTRY_VERIFY(profiles.idle());
        QCOMPARE(edited->summary(), QStringLiteral("ok:modifyProfile success!"));
        // keyMapChanged makes the running capture reload its maps from the cache.
        QCOMPARE(c.answer(&MacroCommands::keyMapChanged), QStringLiteral("ok:keyMapChanged success"));

        c.interceptor->inject(stroke);
        stroke.code = 30;
        c.interceptor->inject(stroke);
        // Two strokes have passed in all: the first 31, then 30. The second 31 was kept back, so
        // the last passed stroke is 30.
        QVERIFY(c.interceptor->waitForPassed(2, 2000));
        QCOMPARE(c.interceptor->passed().last().stroke.code, quint16(30));
    }

    void recordingCommands()
    {
        // Recording works without an output device; stopping when not recording still answers
        // success.
        Commands c(false, true, true);
        QCOMPARE(c.answer(&MacroCommands::startRecord), QStringLiteral("ok:startRecord success!"));
        QVERIFY(c.recorder.recording());
        QCOMPARE(c.answer(&MacroCommands::stopRecord), QStringLiteral("ok:stopRecord success"));
        QVERIFY(!c.recorder.recording());
        QCOMPARE(c.answer(&MacroCommands::stopRecord), QStringLiteral("ok:stopRecord success"));

        // When the key observer does not start, startRecord fails and the reason is logged.
        Commands broken(false, true, false);
        QCOMPARE(broken.answer(&MacroCommands::startRecord), QStringLiteral("fail:0:startRecord failed!"));
        QVERIFY(broken.log().contains(QStringLiteral("Application Error: macro recording unavailable:")));
    }
};

int runMacroCommandTests(int argc, char **argv)
{
    return runSuite<MacroCommandsTest>(argc, argv);
}

#include "tst_MacroCommands.moc"
