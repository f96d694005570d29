// Input capture through evdev against recorded devices (tests/fixtures/platform/input): which
// nodes it takes (keyboards and mice; never our own virtual devices, nor a power button), the
// strokes it hands out from their event streams, and what it passes on, written to a pipe that
// stands in for the uinput pass-through device.
#include "platform/InputInterceptor_Evdev.h"

#include "PlatformTestSuites.h"
#include "RecordedDevices.h"

#include <QDirIterator>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const char *const kNodes[][2] = {{"event3", "keyboard"}, {"event5", "mouse"}, {"event20", "own-device"},
                                 {"event0", "power-button"}};

QString describe(const Stroke &stroke)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(stroke.hardwareId, stroke.kind == Stroke::Kind::Keyboard ? QStringLiteral("key") : QStringLiteral("mouse"))
        .arg(stroke.code, 2, 16, QLatin1Char('0'))
        .arg(stroke.state);
}

QString describe(const input_event &event)
{
    return QStringLiteral("%1:%2:%3").arg(event.type).arg(event.code).arg(event.value);
}

} // namespace

class EvdevInterceptorTest : public QObject
{
    Q_OBJECT

private:
    UMockdevTestbed *m_testbed = nullptr;
    int m_passThrough[2] = {-1, -1};

    std::unique_ptr<EvdevInputInterceptor> interceptor()
    {
        const int writeEnd = m_passThrough[1];
        return std::make_unique<EvdevInputInterceptor>([writeEnd](QString *) { return ::dup(writeEnd); });
    }

    // Every stroke handed out until the streams have been read (a second without one).
    QStringList strokes(EvdevInputInterceptor &in)
    {
        std::thread waker([&in] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            in.wake();
        });
        QStringList seen;
        Stroke stroke;
        while (in.receive(&stroke))
            seen.append(describe(stroke));
        waker.join();
        return seen;
    }

    QStringList passedOn()
    {
        QStringList events;
        input_event event;
        while (::read(m_passThrough[0], &event, sizeof(event)) == ssize_t(sizeof(event)))
            events.append(describe(event));
        return events;
    }

    // The nodes' ioctl answers and event streams.
    void loadRecordings()
    {
        GError *error = nullptr;
        for (const auto &node : kNodes) {
            const QByteArray device = QByteArray("/dev/input/") + node[0];
            const QString name = QStringLiteral("input/") + QLatin1String(node[1]);
            QVERIFY(umockdev_testbed_load_ioctl(m_testbed, device, RecordedDevices::fixture(name + ".ioctl"), &error));
            QVERIFY(umockdev_testbed_load_evemu_events(m_testbed, device, RecordedDevices::fixture(name + ".events"),
                                                       &error));
        }
    }

private slots:
    void init()
    {
        QVERIFY2(RecordedDevices::underWrapper(), "run this test under umockdev-wrapper");
        m_testbed = umockdev_testbed_new();
        GError *error = nullptr;
        QVERIFY(umockdev_testbed_add_from_file(m_testbed, RecordedDevices::fixture("input/devices.umockdev"), &error));
        QVERIFY(::pipe2(m_passThrough, O_NONBLOCK | O_CLOEXEC) == 0);
    }

    void cleanup()
    {
        for (int &fd : m_passThrough) {
            ::close(fd);
            fd = -1;
        }
        g_object_unref(m_testbed);
    }

    void takesKeyboardsAndMiceAndHandsOutTheirStrokes()
    {
        loadRecordings();
        auto in = interceptor();
        QString error;
        QVERIFY2(in->open(&error), qPrintable(error));
        const QStringList seen = strokes(*in);
        const QString keyboard = "HID\\VID_046D&PID_C31C";
        const QString mouse = "HID\\VID_046D&PID_C077";
        // Per device in order; a held key's repeat is a press again, right Ctrl is 1D with E0.
        QCOMPARE(seen.filter(keyboard), QStringList({keyboard + " key 1e 0", keyboard + " key 1e 0",
                                                     keyboard + " key 1e 1", keyboard + " key 1d 2",
                                                     keyboard + " key 1d 3"}));
        QCOMPARE(seen.filter(mouse), QStringList({mouse + " mouse 00 4", mouse + " mouse 00 8"}));
        QCOMPARE(seen.size(), 7); // nothing of our own device or the power button
        const QStringList passed = passedOn();
        QVERIFY2(passed.contains("2:0:5") && passed.contains("1:272:1"), qPrintable(passed.join(' '))); // motion, left button
        QVERIFY(passed.contains("4:4:458756")); // the keyboard's scan codes
        QVERIFY(!passed.contains("1:48:1") && !passed.contains("1:116:1")); // own device's B, power key
    }

    void sendPassesAStrokeOnAsItCame()
    {
        loadRecordings();
        auto in = interceptor();
        QString error;
        QVERIFY2(in->open(&error), qPrintable(error));
        Stroke stroke;
        stroke.nativeCode = 30;
        stroke.nativeValue = 1;
        in->send(stroke);
        QCOMPARE(passedOn(), QStringList({"1:30:1", "0:0:0"}));
    }

    // Without recordings the nodes are plain files, whose modes a user other than root obeys.
    void withoutAccessToTheNodesItNamesTheFix()
    {
        const QByteArray root = umockdev_testbed_get_root_dir(m_testbed);
        QVERIFY(::chmod(root.constData(), 0755) == 0);
        // The testbed answers every node's ioctls through sockets the user must be able to reach.
        QDirIterator sockets(QFile::decodeName(root + "/ioctl"), QDir::System | QDir::AllDirs | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (sockets.hasNext())
            QVERIFY(::chmod(QFile::encodeName(sockets.next()).constData(), 0777) == 0);
        for (const auto &node : kNodes)
            QVERIFY(::chmod(root + "/dev/input/" + node[0], 0600) == 0);
        const QString error = RecordedDevices::asUser([this] {
            QString reason;
            return interceptor()->open(&reason) ? QStringLiteral("opened") : reason;
        });
        QVERIFY2(error.startsWith("no access to /dev/input/event") && error.contains("sudo usermod -aG input "),
                 qPrintable(error));
    }
};

int runEvdevInterceptorTests(int argc, char **argv)
{
    return runSuite<EvdevInterceptorTest>(argc, argv);
}

#include "tst_EvdevInterceptor.moc"
