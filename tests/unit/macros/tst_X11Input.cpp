// The X11 pieces on a real X display: key observation (XInput 2.2) of xdotool presses, XTest
// output seen by the observer and typed into a window, the X server's keycodes, and a device
// hotkey pressed with xdotool.
#include "MacroFixture.h"
#include "TestSuites.h"

#include "../device/FakeRizer.h"
#include "device/DeviceHotkeys.h"
#include "device/DeviceManager.h"
#include "platform/DeviceNotifier_Fake.h"
#include "platform/KeyObserver.h"
#include "platform/OutputDevice_XTest.h"
#include "platform/OutputReport.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <thread>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <linux/input-event-codes.h>

namespace {

QStringList keyEvents(const QSignalSpy &spy)
{
    QStringList events;
    for (const QList<QVariant> &event : spy)
        events.append(QStringLiteral("%1%2").arg(event.at(1).toBool() ? "+" : "-").arg(event.at(0).toInt()));
    return events;
}

// Waits for that many events, and a moment longer to see that no more come.
bool waitForEvents(QSignalSpy &spy, int count)
{
    QElapsedTimer clock;
    clock.start();
    while (spy.size() < count && clock.elapsed() < 5000)
        QTest::qWait(20);
    QTest::qWait(50);
    return spy.size() == count;
}

} // namespace

class X11InputTest : public QObject
{
    Q_OBJECT

private slots:
    void observerSeesEveryPressAndRelease()
    {
        std::unique_ptr<KeyObserver> observer = KeyObserver::createSystem();
        QString error;
        QVERIFY2(observer->start(&error), qPrintable(error));
        QSignalSpy spy(observer.get(), &KeyObserver::keyEvent);
        QCOMPARE(QProcess::execute("xdotool", {"key", "a", "Home", "KP_Enter"}), 0);
        QVERIFY2(waitForEvents(spy, 6), qPrintable(keyEvents(spy).join(' ')));
        QCOMPARE(keyEvents(spy), (QStringList{"+30", "-30", "+102", "-102", "+96", "-96"}));
        observer->stop();
        QCOMPARE(QProcess::execute("xdotool", {"key", "b"}), 0);
        QTest::qWait(200);
        QCOMPARE(spy.size(), 6);
    }

    // Reports through XTest reach the X server as the keys they name.
    void xtestReportsBecomeKeyEvents()
    {
        QString error;
        std::unique_ptr<XTestOutputDevice> output = XTestOutputDevice::open(&error);
        QVERIFY2(output, qPrintable(error));
        std::unique_ptr<KeyObserver> observer = KeyObserver::createSystem();
        QVERIFY(observer->start(&error));
        QSignalSpy spy(observer.get(), &KeyObserver::keyEvent);
        QCOMPARE(output->writeReport(OutputReport::keyboard(0x02, {0x04})), 0);
        QCOMPARE(output->writeReport(OutputReport::keyboard(0, {0x52})), 0);
        QCOMPARE(output->writeReport(OutputReport::keyboard(0)), 0);
        QVERIFY(waitForEvents(spy, 6));
        QCOMPARE(keyEvents(spy), (QStringList{"+42", "+30", "-30", "-42", "+103", "-103"}));
    }

    // X keycode - 8 = evdev code: the server's names for its keycodes are those of X's evdev map.
    void serverKeycodesAreEvdevCodesPlusEight()
    {
        Display *display = XOpenDisplay(nullptr);
        QVERIFY(display);
        XkbDescPtr keyboard = XkbGetMap(display, 0, XkbUseCoreKbd);
        QVERIFY(keyboard);
        QCOMPARE(XkbGetNames(display, XkbKeyNamesMask, keyboard), Success);
        const QHash<QString, int> expected = {{"AC01", KEY_A}, {"ESC", KEY_ESC}, {"RCTL", KEY_RIGHTCTRL},
                                              {"HOME", KEY_HOME}, {"KPEN", KEY_KPENTER}, {"LWIN", KEY_LEFTMETA},
                                              {"FK12", KEY_F12}, {"RALT", KEY_RIGHTALT}};
        int found = 0;
        for (int code = keyboard->min_key_code; code <= keyboard->max_key_code; ++code) {
            const QString name = QString::fromLatin1(keyboard->names->keys[code].name, XkbKeyNameLength).remove(QChar(0));
            if (expected.contains(name)) {
                QCOMPARE(code - 8, expected.value(name));
                ++found;
            }
        }
        XkbFreeKeyboard(keyboard, 0, True);
        XCloseDisplay(display);
        QCOMPARE(found, expected.size());
    }

    // "reportMsg": the text reaches the window under the mouse pointer, characters the keymap
    // lacks included.
    void xtestTypesTextIntoTheWindowUnderThePointer()
    {
        QLineEdit field;
        field.resize(300, 40);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        field.activateWindow();
        QTRY_VERIFY(field.hasFocus());
        QCursor::setPos(field.mapToGlobal(QPoint(20, 20)));
        QString error;
        std::unique_ptr<XTestOutputDevice> output = XTestOutputDevice::open(&error);
        QVERIFY(output);
        // From another thread, as macros play: this one must keep reading the keymap changes.
        std::thread typist([&output] { output->postText(QString::fromUtf8("Hi, é€!")); });
        QTRY_COMPARE_WITH_TIMEOUT(field.text(), QString::fromUtf8("Hi, é€!"), 5000);
        typist.join();

        // Nothing under the pointer: nothing typed.
        QCursor::setPos(QPoint(1599, 999));
        field.clear();
        output->postText(QStringLiteral("x"));
        QTest::qWait(200);
        QVERIFY(field.text().isEmpty());
    }

    void pressedDeviceHotkeyAsksForItsSettingsPage()
    {
        MacroFixture fixture;
        FakeRizer::reset();
        FakeRizer::putEntry(&FakeRizer::state().list, 0, "VK870-0001", "1", "S", "01", 0x2F4A, 0x0870, "P", "H");
        FakeRizer::putCount(&FakeRizer::state().list, 1);
        DeviceManager devices(new devices_handler(FakeRizer::entries()), new FakeDeviceNotifier);
        DeviceHotkeys hotkeys(devices, fixture.conf);
        hotkeys.bindDeviceHotkeys();
        QCOMPARE(hotkeys.hotkeyList().value("VK870-0001").result, QStringLiteral("1"));
        QSignalSpy popups(&hotkeys, &DeviceHotkeys::popupRequested);
        QCOMPARE(QProcess::execute("xdotool", {"key", "ctrl+alt+k"}), 0);
        QVERIFY(popups.wait(5000));
        QCOMPARE(popups.first().at(0).toUrl(), QUrl::fromLocalFile(fixture.dir.filePath("view/device/VK870/seting.html")));
        // A rebind to a combination another shortcut holds is refused.
        DeviceHotkeys other(devices, fixture.conf);
        other.bindDeviceHotkeys();
        QCOMPARE(other.hotkeyList().value("VK870-0001").result, QStringLiteral("0"));
    }
};

VEL_TEST_MAIN(X11InputTest, QApplication)
#include "tst_X11Input.moc"
