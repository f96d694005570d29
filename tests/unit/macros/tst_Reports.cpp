// Output reports: the bytes every macro task writes, how the backends turn reports into input
// (the decoder, uinput against a pipe), and how strokes are read (recorded evdev streams
// through a pipe, FIFO lines).
#include "MacroTestSuites.h"

#include "device/MacroRunControl.h"
#include "device/MacroTaskPlayer.h"
#include "platform/EvdevStrokeReader.h"
#include "platform/HidReportDecoder.h"
#include "platform/InputInterceptor_Fifo.h"
#include "platform/OutputDevice_Fake.h"
#include "platform/OutputDevice_Uinput.h"
#include "platform/OutputReport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QFile>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

using Action = HidReportDecoder::Action;

// The first eleven bytes as hex ("400907..."); empty when the report is not 65 bytes or has
// anything but zeros after them.
QString head(const QByteArray &report)
{
    // A report of the wrong size, or with a nonzero byte past the eleventh, becomes "bad report "
    // plus the whole report in hex, so a failing comparison prints the bytes.
    if (report.size() != OutputReport::kSize || report.mid(11) != QByteArray(OutputReport::kSize - 11, '\0'))
        return QStringLiteral("bad report ") + QString::fromLatin1(report.toHex());
    // Eleven bytes give 22 hex digits: a keyboard report with no modifier and usage 0x04 reads
    // "4009070000040000000000", the usage sitting in the sixth byte.
    return QString::fromLatin1(report.left(11).toHex());
}

// Gives a backend a descriptor to write into and the test one to read what it wrote; both stay -1
// when pipe2 fails.
struct Pipe {
    Pipe()
    {
        int fds[2];
        // Non-blocking, so readEvents returns once the pipe is drained instead of waiting for
        // more.
        if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    ~Pipe()
    {
        // Only descriptors still open are closed; a test that closes an end itself sets it to -1
        // so it is not closed twice.
        for (int fd : {read, write})
            if (fd >= 0)
                ::close(fd);
    }
    int read = -1;
    int write = -1;
};

// Zero-initialised, so the timestamp fields are 0 and only type, code and value carry data.
input_event record(quint16 type, quint16 code, qint32 value)
{
    input_event e{};
    e.type = type;
    e.code = code;
    e.value = value;
    return e;
}

QVector<input_event> readEvents(int fd)
{
    QVector<input_event> events;
    input_event e;
    // Stops at the first read that does not return a whole record, which on the empty non-blocking
    // pipe is the -1 of EAGAIN, so this collects exactly what has been written so far.
    while (::read(fd, &e, sizeof(e)) == ssize_t(sizeof(e)))
        events.append(e);
    return events;
}

QString describe(const QVector<input_event> &events)
{
    QStringList parts;
    for (const input_event &e : events)
        parts.append(QStringLiteral("%1:%2:%3").arg(e.type).arg(e.code).arg(e.value));
    return parts.join(QLatin1Char(' '));
}

} // namespace

class ReportsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyTaskWritesItsReports_data()
    {
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("reports");
        // A keyboard report with no modifier and no key, which is what "up", a "down" whose value
        // does not parse, and the second half of a hotKey write.
        const QString released = QStringLiteral("4009070000000000000000");
        QTest::newRow("down") << "down" << "04" << QStringList{"4009070000040000000000"};
        // The value is read as hex with or without a 0x prefix, so "04" and "0x1e" put usages 0x04
        // and 0x1e in the report.
        QTest::newRow("down with 0x") << "down" << "0x1e" << QStringList{"40090700001e0000000000"};
        QTest::newRow("down not a number") << "down" << "zz" << QStringList{released};
        QTest::newRow("up") << "up" << "ignored" << QStringList{released};
        QTest::newRow("mouseDown") << "mouseDown" << "2" << QStringList{"4005040200000000000000"};
        // Two adjacent literals make one string; "1f" sets five button bits in the fourth byte.
        QTest::newRow("mouseDown 5 buttons") << "mouseDown" << "1f" << QStringList{"400504" "1f00000000000000"};
        QTest::newRow("mouseUp") << "mouseUp" << "" << QStringList{"4005040000000000000000"};
        // "2,4" is modifier then usage: a press report with both, then the release report.
        QTest::newRow("hotKey") << "hotKey" << "2,4" << QStringList{"4009070200040000000000", released};
        QTest::newRow("hotKey ctrl+alt+del") << "hotKey" << "5,4c" << QStringList{"40090705004c0000000000", released};
        // A hotKey needs exactly two comma-separated parts; one or three write nothing, as does a
        // task name in the wrong case.
        QTest::newRow("hotKey one part") << "hotKey" << "2" << QStringList{};
        QTest::newRow("hotKey three parts") << "hotKey" << "2,4,5" << QStringList{};
        QTest::newRow("unknown task") << "Down" << "04" << QStringList{};
        QTest::newRow("reportMsg") << "reportMsg" << "hi" << QStringList{};
        QTest::newRow("openUrl") << "openUrl" << "/tmp/x" << QStringList{};
    }

    void everyTaskWritesItsReports()
    {
        QFETCH(QString, task);
        QFETCH(QString, value);
        QFETCH(QStringList, reports);
        FakeOutputDevice device;
        MacroRunControl control;
        QStringList opened;
        // The opener only records the path, so the openUrl row can check what would have been
        // opened.
        MacroTaskPlayer player(device, control, [&](const QString &path) { opened.append(path); });
        player.run({task, value});
        QStringList written;
        for (const FakeOutputDevice::Written &w : device.written())
            written.append(head(w.report));
        QCOMPARE(written, reports);
        // Checked on every row: only reportMsg posts text and only openUrl calls the opener.
        QCOMPARE(device.postedTexts(), task == "reportMsg" ? QStringList{value} : QStringList{});
        QCOMPARE(opened, task == "openUrl" ? QStringList{value} : QStringList{});
    }

    void delayTimeSleepsAndAbortCutsItShort()
    {
        FakeOutputDevice device;
        MacroRunControl control;
        MacroTaskPlayer player(device, control, [](const QString &) {});
        QElapsedTimer clock;
        clock.start();
        player.run({QStringLiteral("delayTime"), QStringLiteral("30")});
        QVERIFY(clock.elapsed() >= 30);
        // Negative and non-numeric delays must still return; nothing times them.
        player.run({QStringLiteral("delayTime"), QStringLiteral("-5")});
        player.run({QStringLiteral("delayTime"), QStringLiteral("x")});

        // Once the control is aborted, a 10-second delay returns within a second, and no delay
        // writes a report.
        control.abort();
        clock.restart();
        player.run({QStringLiteral("delayTime"), QStringLiteral("10000")});
        QVERIFY(clock.elapsed() < 1000);
        QVERIFY(device.written().isEmpty());
    }

    void aFailedWriteGoesOnWithTheNextTask()
    {
        FakeOutputDevice device;
        // Writes now fail with this code; the hotKey below has its reports refused.
        device.setError(5);
        MacroRunControl control;
        MacroTaskPlayer player(device, control, [](const QString &) {});
        player.run({QStringLiteral("hotKey"), QStringLiteral("2,4")});
        device.setError(0);
        player.run({QStringLiteral("up"), QString()});
        // The one report counted is the "up" written after the error is cleared, so a failed write
        // does not stop later tasks.
        QCOMPARE(device.written().size(), 1);
    }

    void decoderReleasesBeforePressingAndOrdersModifiers()
    {
        HidReportDecoder decoder;
        QVector<Action> actions;
        // Each decode replaces the contents of actions rather than appending, as the single action
        // expected next shows.
        QVERIFY(decoder.decode(OutputReport::keyboard(0x02, {0x04}), &actions));
        QCOMPARE(actions, (QVector<Action>{{Action::Key, KEY_LEFTSHIFT, 1}, {Action::Key, KEY_A, 1}}));
        // Usage 0x04 is still held, so only the newly added 0x05 is pressed.
        QVERIFY(decoder.decode(OutputReport::keyboard(0x02, {0x04, 0x05}), &actions));
        QCOMPARE(actions, (QVector<Action>{{Action::Key, KEY_B, 1}}));
        // Modifier goes from left Shift to left Ctrl and 0x04 is dropped: all releases come before
        // any press, a key before its modifier.
        QVERIFY(decoder.decode(OutputReport::keyboard(0x01, {0x05}), &actions));
        QCOMPARE(actions, (QVector<Action>{{Action::Key, KEY_A, 0},
                                           {Action::Key, KEY_LEFTSHIFT, 0},
                                           {Action::Key, KEY_LEFTCTRL, 1}}));
        // The empty report releases what is left, keys before modifiers; when pressing, modifiers
        // came first.
        QVERIFY(decoder.decode(OutputReport::keyboard(0), &actions));
        QCOMPARE(actions, (QVector<Action>{{Action::Key, KEY_B, 0}, {Action::Key, KEY_LEFTCTRL, 0}}));
    }

    void decoderTurnsMouseReportsIntoButtonsAndMovement()
    {
        HidReportDecoder decoder;
        QVector<Action> actions;
        // Buttons 0x03 are bits 0 and 1, left and right, followed by X, Y and wheel movement in
        // that order.
        QVERIFY(decoder.decode(OutputReport::mouse(0x03, 5, -7, -1), &actions));
        QCOMPARE(actions, (QVector<Action>{{Action::Button, BTN_LEFT, 1},
                                           {Action::Button, BTN_RIGHT, 1},
                                           {Action::MoveX, 0, 5},
                                           {Action::MoveY, 0, -7},
                                           {Action::Wheel, 0, -1}}));
        // releaseAll lists a release for each button still held from the last report.
        QCOMPARE(decoder.releaseAll(), (QVector<Action>{{Action::Button, BTN_LEFT, 0}, {Action::Button, BTN_RIGHT, 0}}));
        // A report too short for its header, and three zero bytes, are refused with false.
        QVERIFY(!decoder.decode(QByteArray("\x40\x05\x09\0\0\0\0", 7), &actions));
        QVERIFY(!decoder.decode(QByteArray(3, '\0'), &actions));
    }

    void uinputWritesKeyEventsAndASyncPerReport()
    {
        Pipe pipe;
        {
            // The device gets its own duplicate, so it can close its descriptor at destruction
            // while Pipe keeps the originals.
            UinputOutputDevice device(::dup(pipe.write));
            QCOMPARE(device.writeReport(OutputReport::keyboard(0x02, {0x04})), 0);
            QCOMPARE(describe(readEvents(pipe.read)),
                     QStringLiteral("1:%1:1 1:%2:1 0:0:0").arg(KEY_LEFTSHIFT).arg(KEY_A));
            // Bit 0x04 is the middle button; Y is 0, so no REL_Y event is written between X and
            // the wheel.
            QCOMPARE(device.writeReport(OutputReport::mouse(0x04, 1, 0, 2)), 0);
            QCOMPARE(describe(readEvents(pipe.read)),
                     QStringLiteral("1:%1:1 2:%2:1 2:%3:2 0:0:0").arg(BTN_MIDDLE).arg(REL_X).arg(REL_WHEEL));
            // An all-zero report is refused with EINVAL and writes no events, as the read after
            // destruction shows only releases.
            QCOMPARE(device.writeReport(QByteArray(65, '\0')), EINVAL);
        }
        // Going away releases what was held.
        QCOMPARE(describe(readEvents(pipe.read)),
                 QStringLiteral("1:%1:0 1:%2:0 1:%3:0 0:0:0").arg(KEY_A).arg(KEY_LEFTSHIFT).arg(BTN_MIDDLE));
    }

    void uinputTypesTextOnTheUsLayout()
    {
        Pipe pipe;
        UinputOutputDevice device(::dup(pipe.write));
        // Only the "A" produces events: Shift and A pressed, a sync, then released in reverse
        // order and a second sync; the second character yields none.
        device.postText(QStringLiteral("A\xE9"));
        QCOMPARE(describe(readEvents(pipe.read)), QStringLiteral("1:%1:1 1:%2:1 0:0:0 1:%2:0 1:%1:0 0:0:0")
                                                      .arg(KEY_LEFTSHIFT).arg(KEY_A));
    }

    void uinputReportsAFailedWrite()
    {
        std::signal(SIGPIPE, SIG_IGN); // the pipe's reader is gone: EPIPE instead of the signal
        Pipe pipe;
        UinputOutputDevice device(::dup(pipe.write));
        ::close(pipe.read);
        pipe.read = -1;
        // The failure comes back as the errno value, not as a signal or exception.
        QCOMPARE(device.writeReport(OutputReport::keyboard(0, {0x04})), EPIPE);
    }

    // A recorded stream: Shift+a with a repeat, the right Ctrl (an E0 key), the mouse's left
    // and right buttons, movement and a key without a set-1 code.
    void evdevStreamsBecomeStrokesAndPassThrough()
    {
        // The right button, the repeat and the E0 key exercise the state mapping; the left button,
        // movement, the scan code and KEY_MACRO1 are expected in passThrough instead of strokes.
        const std::vector<input_event> recorded = {
            record(EV_MSC, MSC_SCAN, 0x700e1), record(EV_KEY, KEY_LEFTSHIFT, 1), record(EV_SYN, SYN_REPORT, 0),
            record(EV_KEY, KEY_A, 1),          record(EV_KEY, KEY_A, 2),         record(EV_KEY, KEY_A, 0),
            record(EV_KEY, KEY_RIGHTCTRL, 1),  record(EV_KEY, KEY_RIGHTCTRL, 0), record(EV_KEY, BTN_LEFT, 1),
            record(EV_KEY, BTN_RIGHT, 1),      record(EV_KEY, BTN_RIGHT, 0),     record(EV_REL, REL_X, -3),
            record(EV_KEY, KEY_MACRO1, 1),     record(EV_SYN, SYN_REPORT, 0),
        };
        Pipe pipe;
        // Written in two pieces that cut a record in half.
        const char *bytes = reinterpret_cast<const char *>(recorded.data());
        const size_t size = recorded.size() * sizeof(input_event);
        // Five whole records plus 7 bytes, so the sixth record is split between the two writes and
        // must be kept until its rest arrives.
        const size_t cut = sizeof(input_event) * 5 + 7;
        EvdevStrokeReader reader(pipe.read, QStringLiteral("HID\\VID_046D&PID_C31C"));
        QVector<Stroke> strokes;
        QVector<input_event> passThrough;
        QCOMPARE(::write(pipe.write, bytes, cut), ssize_t(cut));
        // While the write end is open, readAvailable returns true even when it stopped on half a
        // record.
        QVERIFY(reader.readAvailable(&strokes, &passThrough));
        QCOMPARE(::write(pipe.write, bytes + cut, size - cut), ssize_t(size - cut));
        QVERIFY(reader.readAvailable(&strokes, &passThrough));

        QStringList got;
        for (const Stroke &s : strokes)
            got.append(QStringLiteral("%1 %2 %3").arg(s.kind == Stroke::Kind::Mouse ? "mouse" : "key").arg(s.code).arg(s.state));
        // Set-1 codes with state 0 for down and 1 for up: Shift is 42 and A 30; the repeat (value
        // 2) is another down; right Ctrl is 29 with 2 and 3 for an E0 down and up; the right
        // button gives mouse states 4 and 8.
        QCOMPARE(got, (QStringList{"key 42 0", "key 30 0", "key 30 0", "key 30 1", "key 29 2", "key 29 3",
                                   "mouse 0 4", "mouse 0 8"}));
        QCOMPARE(strokes.first().hardwareId, QStringLiteral("HID\\VID_046D&PID_C31C"));
        // Events that become no stroke are forwarded unchanged, both sync reports included, in
        // their original order.
        QCOMPARE(describe(passThrough), QStringLiteral("4:4:%1 0:0:0 1:%2:1 2:0:-3 1:%3:1 0:0:0")
                                            .arg(0x700e1).arg(BTN_LEFT).arg(KEY_MACRO1));

        ::close(pipe.write);
        pipe.write = -1;
        // With the write end closed the reader sees end of file and returns false.
        QVERIFY(!reader.readAvailable(&strokes, &passThrough));
    }

    // This machine has neither /dev/uinput nor /dev/input: each backend says why it cannot work.
    void unusableSystemDevicesSayWhy()
    {
        if (QFile::exists(QStringLiteral("/dev/uinput")))
            QSKIP("this machine has /dev/uinput");
        QString error;
        QVERIFY(!UinputOutputDevice::create(QStringLiteral("/dev/uinput"), &error));
        // Errors read "path: " followed by the system's error text.
        QCOMPARE(error, QStringLiteral("/dev/uinput: No such file or directory"));

        const QByteArray display = qgetenv("DISPLAY");
        // Without DISPLAY the XTest backend cannot open either; the variable is put back at once
        // so later tests keep it.
        qunsetenv("DISPLAY");
        const OutputDevice::Opening opening = OutputDevice::openSystem();
        qputenv("DISPLAY", display);
        QVERIFY(!opening.device);
        // openSystem tries uinput first, then XTest, and its log line carries the reason each one
        // failed.
        QCOMPARE(opening.logLine, QStringLiteral("Application Error: no virtual output device: uinput: /dev/uinput: "
                                                 "No such file or directory; X11 XTest: no X display"));

        const QByteArray fifo = qgetenv(FifoInputInterceptor::kEnvironmentVariable);
        // Without the variable, createSystem gives an interceptor that reads system devices, whose
        // open fails naming one of them.
        qunsetenv(FifoInputInterceptor::kEnvironmentVariable);
        std::unique_ptr<InputInterceptor> interceptor = InputInterceptor::createSystem();
        qputenv(FifoInputInterceptor::kEnvironmentVariable, fifo);
        error.clear();
        QVERIFY(!interceptor->open(&error));
        QVERIFY2(error.contains(QStringLiteral("/dev/input")) || error.contains(QStringLiteral("/dev/uinput")),
                 qPrintable(error));

        // The directory does not exist, so the FIFO can be neither made nor opened.
        FifoInputInterceptor unreachable(QStringLiteral("/nonexistent/strokes.fifo"));
        QVERIFY(!unreachable.open(&error));
        QCOMPARE(error, QStringLiteral("/nonexistent/strokes.fifo: No such file or directory"));
    }

    void fifoInterceptorReadsLinesAndRecordsPassedStrokes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("strokes.fifo"));
        FifoInputInterceptor interceptor(path);
        QString error;
        // The path does not exist beforehand; open succeeding, and the writer opening it next,
        // shows that open makes the FIFO.
        QVERIFY2(interceptor.open(&error), qPrintable(error));
        QFile writer(path);
        QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // The first line is unparseable and skipped; the next is cut mid-word across two writes
        // and is read only once its newline arrives.
        writer.write("garbage\nkey HID\\VID_1234&PID_ABCD 30 dow");
        writer.write("n\nmouse HID\\VID_1234&PID_ABCD 8\n");
        Stroke stroke;
        QVERIFY(interceptor.receive(&stroke));
        QCOMPARE(stroke.code, quint16(30));
        // send appends the stroke's line to the path with ".passed" added; the mouse stroke, never
        // sent, does not appear there.
        interceptor.send(stroke);
        QVERIFY(interceptor.receive(&stroke));
        QCOMPARE(stroke.state, quint16(8));
        QFile passed(path + ".passed");
        QVERIFY(passed.open(QIODevice::ReadOnly));
        QCOMPARE(passed.readAll(), QByteArray("key HID\\VID_1234&PID_ABCD 30 down\n"));
        // A receive blocked with nothing to read ends when woken from another thread.
        std::thread waker([&interceptor] {
            QThread::msleep(50);
            interceptor.wake();
        });
        // With nothing to read this receive would block; wake from the other thread makes it
        // return false.
        QVERIFY(!interceptor.receive(&stroke));
        waker.join();
    }

    void hardwareIdsAreUpperCaseHex()
    {
        // Vendor 0x46d is padded to four upper-case digits.
        QCOMPARE(EvdevStrokeReader::hardwareIdText(0x46d, 0xc52b), QStringLiteral("HID\\VID_046D&PID_C52B"));
    }

    void fifoLinesBecomeStrokes_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("stroke"); // empty: refused
        QTest::newRow("key down") << QByteArray("key HID\\VID_1234&PID_ABCD 30 down") << "key 30 0";
        // The code may be hex, and "e0" adds 2 to the state: up is 1, so 3.
        QTest::newRow("key up e0") << QByteArray("key hid\\vid_1234&pid_abcd 0x1d up e0") << "key 29 3";
        QTest::newRow("mouse") << QByteArray("mouse HID\\VID_1234&PID_ABCD 16") << "mouse 0 16";
        // Runs of spaces are tolerated anywhere in the line.
        QTest::newRow("extra spaces") << QByteArray("  key X  2   down ") << "key 2 0";
        QTest::newRow("bad state") << QByteArray("key X 30 pressed") << "";
        QTest::newRow("bad code") << QByteArray("key X thirty down") << "";
        // Only "e0" is accepted as a flag.
        QTest::newRow("bad flag") << QByteArray("key X 30 down e1") << "";
        QTest::newRow("unknown") << QByteArray("wheel X 1") << "";
        QTest::newRow("empty") << QByteArray("") << "";
    }

    void fifoLinesBecomeStrokes()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, stroke);
        Stroke parsed;
        QCOMPARE(FifoInputInterceptor::parseLine(line, &parsed), !stroke.isEmpty());
        if (stroke.isEmpty())
            return;
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(parsed.kind == Stroke::Kind::Mouse ? "mouse" : "key")
                     .arg(parsed.code).arg(parsed.state), stroke);
        // Hardware IDs are stored upper-case, whatever case the line used.
        QCOMPARE(parsed.hardwareId, parsed.hardwareId.toUpper());
        // What is passed on reads back as the same stroke.
        Stroke again;
        // lineFor ends its line with a newline, as the ".passed" file shows, so it is trimmed
        // before parsing again.
        QVERIFY(FifoInputInterceptor::parseLine(FifoInputInterceptor::lineFor(parsed).trimmed(), &again));
        QCOMPARE(again.state, parsed.state);
        QCOMPARE(again.code, parsed.code);
    }
};

int runReportTests(int argc, char **argv)
{
    // Every slot of ReportsTest runs with the given command-line arguments.
    return runSuite<ReportsTest>(argc, argv);
}

#include "tst_Reports.moc"
