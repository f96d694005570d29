// Input capture against the fake interceptor, with real threads: strokes that pass, strokes
// that start and stop macros (toggle, hold, once), auto-repeat, and the mouse buttons.
#include "MacroTestSuites.h"

#include "device/DEVICE_FILTER.h"
#include "device/MacroPlayer.h"
#include "platform/InputInterceptor_Fake.h"
#include "platform/OutputDevice_Fake.h"

#include <QThread>
#include <QtTest>

namespace {

// Its VID_1234&PID_ABCD part is the key of the device map set up in init().
const QString kOther = QStringLiteral("HID\\VID_1234&PID_ABCD&MI_00");

// A one-step macro pressing the given usage, written in hex, with an empty up step; type and count
// pass through unchanged.
MacroBinding binding(int playType, int playCount, quint8 key)
{
    return {playType, playCount, {{"down", QString::number(key, 16)}, {"up", ""}}};
}

Stroke key(quint16 code, bool down, const QString &hardwareId = kOther, bool e0 = false)
{
    Stroke stroke;
    stroke.code = code;
    // A release sets KeyUp and an E0 key sets KeyE0, so a plain press has state 0.
    stroke.state = quint16((down ? 0 : Stroke::KeyUp) | (e0 ? Stroke::KeyE0 : 0));
    stroke.hardwareId = hardwareId;
    return stroke;
}

Stroke button(quint16 state)
{
    Stroke stroke;
    stroke.kind = Stroke::Kind::Mouse;
    // For mouse strokes, state holds the button flags and code is not set here.
    stroke.state = state;
    stroke.hardwareId = kOther;
    return stroke;
}

} // namespace

class CaptureTest : public QObject
{
    Q_OBJECT

private:
    // m_interceptor is owned by the filter once handed over, and a deleteLater is queued for the
    // filter when its thread finishes; cleanup deletes the rest.
    FakeOutputDevice *m_output = nullptr;
    MacroPlayer *m_player = nullptr;
    FakeInputInterceptor *m_interceptor = nullptr;
    QThread *m_thread = nullptr;
    DEVICE_FILTER *m_filter = nullptr;

    // Key presses of a usage the output device received.
    int presses(quint8 usage) const
    {
        int count = 0;
        // A report counts as a press when byte 2 is 7 and byte 5 is the usage; each bool adds as 0
        // or 1.
        for (const FakeOutputDevice::Written &w : m_output->written())
            count += quint8(w.report.at(2)) == 7 && quint8(w.report.at(5)) == usage;
        return count;
    }
    // Whether presses of the usage keep coming (a repeating macro runs).
    bool repeating(quint8 usage) const
    {
        const int before = presses(usage);
        QTest::qWait(200);
        return presses(usage) > before;
    }
    void send(const Stroke &stroke)
    {
        m_interceptor->inject(stroke);
        // On failure QTRY_VERIFY returns only from send, so the calling test goes on running after
        // a failed wait.
        QTRY_VERIFY(m_interceptor->drained());
        QTest::qWait(20); // the filter thread handles it and the player gets the request
    }

private slots:
    void init()
    {
        m_output = new FakeOutputDevice;
        m_player = new MacroPlayer(m_output);
        m_interceptor = new FakeInputInterceptor;
        m_thread = new QThread;
        m_filter = new DEVICE_FILTER(m_thread, std::unique_ptr<InputInterceptor>(m_interceptor));
        connect(m_thread, &QThread::finished, m_filter, &QObject::deleteLater);
        // Queued, so startMacro and stopMacro run on the player's thread, the test thread, not on
        // the filter's thread.
        connect(m_filter, &DEVICE_FILTER::startMacroRequested, m_player, &MacroPlayer::startMacro, Qt::QueuedConnection);
        connect(m_filter, &DEVICE_FILTER::stopMacroRequested, m_player, &MacroPlayer::stopMacro, Qt::QueuedConnection);
        auto maps = std::make_shared<KeyMapSet>();
        // By the tests below, code 30 toggles, 31 holds and 32 plays once with count 2; make(1,
        // 29) is the E0 stroke of code 29 and make(10, 4) the right-button press.
        maps->deviceMaps = {{QStringLiteral("VID_1234&PID_ABCD"),
                             KeyMap{{KeyCodes::make(0, 30), binding(1, 0, 0x04)},
                                    {KeyCodes::make(0, 31), binding(2, 0, 0x05)},
                                    {KeyCodes::make(0, 32), binding(0, 2, 0x06)},
                                    {KeyCodes::make(1, 29), binding(0, 1, 0x07)},
                                    {KeyCodes::make(10, 4), binding(0, 1, 0x08)}}}};
        // Strokes from other keyboards use this map, as the VID_9999 stroke with code 2 shows.
        maps->keyboard = KeyMap{{KeyCodes::make(0, 2), binding(0, 1, 0x09)}};
        maps->vendorIds = QStringList{QStringLiteral("2F4A0870")};
        m_filter->setKeyMaps(maps);
        // flagsHandedInLaterApply shows that a false first flag lets the generic-keyboard stroke
        // pass.
        m_filter->setFlags(true, true);
        m_thread->start();
    }

    void cleanup()
    {
        QElapsedTimer clock;
        clock.start();
        // Stop is requested before quit so the capture loop ends within the one second checked
        // below.
        m_filter->requestStop();
        m_thread->quit();
        QVERIFY(m_thread->wait(5000));
        QVERIFY2(clock.elapsed() < 1000, "the capture loop did not end promptly");
        delete m_thread;
        // The player is deleted before the output device it was built on.
        delete m_player;
        delete m_output;
    }

    void unboundStrokesPassUnchanged()
    {
        // Each passes: an unbound code, a device other than the mapped one, a suffixed hardware
        // ID, code 29 without E0, the middle button, and an unbound code on another keyboard.
        const QVector<Stroke> strokes = {key(44, true), key(44, false), key(30, true, "HID\\VID_2F4A&PID_0870&MI_02"),
                                         key(30, true, kOther + "&NDDVD"), key(29, true), button(Stroke::MiddleDown),
                                         key(30, true, "HID\\VID_9999&PID_0001")};
        // Injected without send, since nothing should be held back; waitForPassed waits for all of
        // them.
        for (const Stroke &stroke : strokes)
            m_interceptor->inject(stroke);
        QVERIFY(m_interceptor->waitForPassed(strokes.size(), 2000));
        const QVector<FakeInputInterceptor::Passed> passed = m_interceptor->passed();
        for (int i = 0; i < strokes.size(); ++i) {
            QCOMPARE(passed.at(i).stroke.code, strokes.at(i).code);
            QCOMPARE(passed.at(i).stroke.state, strokes.at(i).state);
            QCOMPARE(passed.at(i).stroke.hardwareId, strokes.at(i).hardwareId);
        }
        QTest::qWait(100);
        QVERIFY(m_output->written().isEmpty());
    }

    void boundStrokesAreKeptBackAndPlayTheirMacro()
    {
        send(key(29, true, kOther, true)); // right Ctrl, an E0 key
        send(key(29, false, kOther, true));
        send(key(2, true, "HID\\VID_9999&PID_0001")); // generic keyboard map
        send(button(Stroke::RightDown));
        send(button(Stroke::RightDown * 2));
        QTRY_COMPARE(presses(0x07), 1);
        QTRY_COMPARE(presses(0x09), 1);
        QTRY_COMPARE(presses(0x08), 1);
        QCOMPARE(m_interceptor->passed().size(), 0);
    }

    void toggleStartsStopsAndStartsAgain()
    {
        send(key(30, true));
        send(key(30, false));
        QVERIFY(repeating(0x04));
        send(key(30, true));
        send(key(30, false));
        QTest::qWait(100); // the pass in progress completes
        QVERIFY(!repeating(0x04));
        // A third press starts it again without waiting for its release.
        send(key(30, true));
        QVERIFY(repeating(0x04));
    }

    // A toggle key held long enough to repeat is still one press.
    void heldToggleKeyKeepsItsMacroRunning()
    {
        // Repeated downs without an up count as one press, and the release that follows does not
        // stop the macro.
        send(key(30, true));
        send(key(30, true));
        send(key(30, true));
        QVERIFY(repeating(0x04));
        send(key(30, false));
        QVERIFY(repeating(0x04));
    }

    void holdRunsWhileTheKeyIsDown()
    {
        send(key(31, true));
        QVERIFY(repeating(0x05));
        send(key(31, true)); // auto-repeat
        QVERIFY(repeating(0x05));
        send(key(31, false));
        QTest::qWait(100);
        QVERIFY(!repeating(0x05));
    }

    void autoRepeatStartsAMacroOnce()
    {
        for (int i = 0; i < 5; ++i)
            send(key(32, true));
        send(key(32, false));
        QTest::qWait(200);
        QCOMPARE(presses(0x06), 2); // playCount 2, played once
        send(key(32, true));
        // A fresh press after the release plays the macro again, two more presses.
        QTRY_COMPARE(presses(0x06), 4);
    }

    void flagsHandedInLaterApply()
    {
        m_filter->setFlags(false, true);
        // With the first flag false, the stroke that played 0x09 earlier is passed on.
        m_interceptor->inject(key(2, true, "HID\\VID_9999&PID_0001"));
        QVERIFY(m_interceptor->waitForPassed(1, 2000));
    }
};

int runCaptureTests(int argc, char **argv)
{
    return runSuite<CaptureTest>(argc, argv);
}

#include "tst_Capture.moc"
