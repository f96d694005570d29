// Pointer speed and acceleration through the libinput driver's device properties, on a real X
// server: Xvfb's pointing device is given the two properties as the libinput driver publishes
// them, and the client's changes are read back from the server.
#include "platform/LibinputPointer.h"

#include "TestSuites.h"

#include <QCoreApplication>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cstring>

namespace {

// Property names as the libinput driver publishes them on its devices; the code under test looks
// devices up by these.
const char kSpeed[] = "libinput Accel Speed";
const char kProfile[] = "libinput Accel Profile Enabled";

} // namespace

class LibinputPointerTest : public QObject
{
    Q_OBJECT

private:
    Display *m_display = nullptr;
    int m_pointer = -1; // Xvfb's slave pointer, standing in for a mouse the libinput driver drives

    // With only_if_exists False, the atom is created on the server if it does not exist yet.
    Atom atom(const char *name) { return XInternAtom(m_display, name, False); }

    // PropModeReplace overwrites the whole value. XSync makes sure the server has applied it
    // before LibinputPointer, on its own connection, looks.
    void publish(const char *name, Atom type, int format, const unsigned char *data, int items)
    {
        XIChangeProperty(m_display, m_pointer, atom(name), type, format, PropModeReplace, const_cast<unsigned char *>(data),
                         items);
        XSync(m_display, False);
    }

    // Asks for up to 16 32-bit units. A missing property or a failed request returns an empty
    // array, and the format is reported only when asked for.
    QByteArray read(const char *name, int *format = nullptr)
    {
        Atom type = None;
        int actualFormat = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        if (XIGetProperty(m_display, m_pointer, atom(name), 0, 16, False, AnyPropertyType, &type, &actualFormat,
                          &items, &after, &data) != Success || type == None)
            return QByteArray();
        if (format)
            *format = actualFormat;
        // XInput 2 hands items in their format's size (format 32: 32 bits, not long).
        const QByteArray bytes(reinterpret_cast<const char *>(data), int(items * unsigned(actualFormat / 8)));
        XFree(data);
        return bytes;
    }

    float speed()
    {
        const QByteArray bytes = read(kSpeed);
        // -99 lies outside every value the tests expect, so a missing or short property fails the
        // comparison visibly.
        float value = -99;
        if (bytes.size() >= int(sizeof(float)))
            std::memcpy(&value, bytes.constData(), sizeof(value));
        return value;
    }

private slots:
    void initTestCase()
    {
        m_display = XOpenDisplay(nullptr);
        QVERIFY2(m_display, "needs an X display");
        int count = 0;
        // The loop keeps the last slave pointer listed; the test fails below if there is none.
        XIDeviceInfo *devices = XIQueryDevice(m_display, XIAllDevices, &count);
        for (int i = 0; i < count; ++i) {
            if (devices[i].use == XISlavePointer)
                m_pointer = devices[i].deviceid;
        }
        XIFreeDeviceInfo(devices);
        QVERIFY(m_pointer >= 0);
    }

    // Runs before every test, so each starts from speed 0.0 (FLOAT, format 32) and the adaptive
    // profile {1, 0} (INTEGER, format 8). This also undoes the deletion in
    // devicesWithoutTheDriversPropertiesAreLeftAlone.
    void init()
    {
        float zero = 0.0f;
        publish(kSpeed, atom("FLOAT"), 32, reinterpret_cast<unsigned char *>(&zero), 1);
        const unsigned char adaptive[2] = {1, 0};
        publish(kProfile, XA_INTEGER, 8, adaptive, 2);
    }

    // Removes both properties so the server's device is left as the test found it.
    void cleanupTestCase()
    {
        XIDeleteProperty(m_display, m_pointer, atom(kSpeed));
        XIDeleteProperty(m_display, m_pointer, atom(kProfile));
        XCloseDisplay(m_display);
    }

    // The rows fit (pageSpeed - 10) / 10, held within [-1, 1]. For example, 1 gives -0.9, and 25
    // would give 1.5 but is held at 1.0.
    void pageSpeedsMapOntoTheDriversRange_data()
    {
        QTest::addColumn<int>("pageSpeed");
        QTest::addColumn<double>("accelSpeed");
        QTest::newRow("slowest") << 1 << -0.9;
        QTest::newRow("the device's own") << 10 << 0.0;
        QTest::newRow("fastest") << 20 << 1.0;
        QTest::newRow("below the range") << 0 << -1.0;
        QTest::newRow("above the range") << 25 << 1.0;
    }

    void pageSpeedsMapOntoTheDriversRange()
    {
        QFETCH(int, pageSpeed);
        QFETCH(double, accelSpeed);
        QCOMPARE(LibinputPointer::accelSpeedFor(pageSpeed), accelSpeed);
    }

    // The return value is the number of devices changed: 1 here, 0 when no device has the
    // properties, -1 without a display. The request -3 is stored as -1.0.
    void speedReachesEveryPointerThatHasIt()
    {
        QCOMPARE(LibinputPointer::setAccelSpeed(0.5), 1);
        QCOMPARE(speed(), 0.5f);
        QCOMPARE(LibinputPointer::setAccelSpeed(-3), 1);
        QCOMPARE(speed(), -1.0f);
    }

    // The profile reads {0, 1} for flat and {1, 0} for adaptive.
    void accelerationSwitchesBetweenAdaptiveAndFlat()
    {
        QCOMPARE(LibinputPointer::setAdaptiveAcceleration(false), 1);
        QCOMPARE(read(kProfile), QByteArray("\x00\x01", 2));
        QCOMPARE(LibinputPointer::setAdaptiveAcceleration(true), 1);
        QCOMPARE(read(kProfile), QByteArray("\x01\x00", 2));
    }

    // Speed is deleted and the profile given the wrong type and length. Neither setter may touch
    // the device, and speed must not be recreated.
    void devicesWithoutTheDriversPropertiesAreLeftAlone()
    {
        XIDeleteProperty(m_display, m_pointer, atom(kSpeed));
        const unsigned char wrongType = 3;
        publish(kProfile, XA_CARDINAL, 8, &wrongType, 1);
        XSync(m_display, False);
        QCOMPARE(LibinputPointer::setAccelSpeed(0.5), 0);
        QCOMPARE(LibinputPointer::setAdaptiveAcceleration(false), 0);
        QVERIFY(read(kSpeed).isEmpty());
    }

    // Pointing DISPLAY at a display that cannot be opened makes LibinputPointer fail to connect.
    // DISPLAY is restored before the comparison, so a failure cannot leave it wrong for later
    // tests.
    void withoutADisplayNothingIsSet()
    {
        const QByteArray display = qgetenv("DISPLAY");
        qputenv("DISPLAY", ":9999");
        const int changed = LibinputPointer::setAccelSpeed(0.5);
        qputenv("DISPLAY", display);
        QCOMPARE(changed, -1);
    }
};

VEL_TEST_MAIN(LibinputPointerTest, QCoreApplication)
#include "tst_LibinputPointer.moc"
