// Macro timing and input-capture latency, measured at the fake output device and interceptor
// against the monotonic clock, each beside a plain baseline measured in the same run:
//   timing  the repeat period of a repeating macro and every "delayTime" pause, against a
//           QTimer of 50 ms and QThread::msleep (what a straightforward runner would use);
//   filter  a stroke passing unchanged through input capture, against the bare hand-over from
//           the fake source to the fake sink; and a bound key to the first report of its macro.
// Baseline threads get the same raised scheduling as ours, so the mechanisms are compared.
// Usage: bench_macros timing [periods] | filter [strokes]
#include "device/DEVICE_FILTER.h"
#include "device/MacroPlayer.h"
#include "device/TimingThreads.h"
#include "platform/InputInterceptor_Fake.h"
#include "platform/OutputDevice_Fake.h"
#include "platform/OutputReport.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Stats {
    double p50 = 0, p99 = 0, max = 0;
};

Stats stats(QVector<double> values)
{
    Stats s;
    if (values.isEmpty())
        return s;
    std::sort(values.begin(), values.end());
    s.p50 = values.at(values.size() / 2);
    s.p99 = values.at(std::min<int>(values.size() - 1, int(values.size() * 0.99)));
    s.max = values.last();
    return s;
}

void printRow(const char *what, const char *unit, double scale, const Stats &ours, const Stats &base)
{
    std::printf("%-34s ours p50 %8.3f p99 %8.3f max %8.3f %s | baseline p50 %8.3f p99 %8.3f max %8.3f %s | p99 ratio %.3f\n",
                what, ours.p50 * scale, ours.p99 * scale, ours.max * scale, unit, base.p50 * scale, base.p99 * scale,
                base.max * scale, unit, base.p99 > 0 ? ours.p99 / base.p99 : 0.0);
}

// Times of the reports pressing this usage.
QVector<Clock::time_point> pressTimes(const FakeOutputDevice &device, quint8 usage)
{
    QVector<Clock::time_point> times;
    for (const FakeOutputDevice::Written &w : device.written())
        if (quint8(w.report.at(5)) == usage)
            times.append(w.at);
    return times;
}

// |gap - nominal| in ms for each pair of successive times.
QVector<double> periodErrors(const QVector<Clock::time_point> &times, double nominal)
{
    QVector<double> errors;
    for (int i = 1; i < times.size(); ++i)
        errors.append(std::abs(ms(times.at(i) - times.at(i - 1)) - nominal));
    return errors;
}

// Runs the event loop until the device holds `count` reports.
void runUntil(const FakeOutputDevice &device, int count)
{
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (device.written().size() >= count)
            QCoreApplication::exit();
    });
    poll.start(5);
    QCoreApplication::exec();
}

const QVector<MacroTask> kPressRelease = {{"down", "4"}, {"up", ""}};

void repeatPeriod(int periods)
{
    FakeOutputDevice ours;
    {
        MacroPlayer player(&ours);
        player.startMacro({1, 0, kPressRelease});
        runUntil(ours, 2 * (periods + 1));
    }
    // Baseline: a 50 ms QTimer on a thread of its own writing the same reports.
    FakeOutputDevice base;
    QThread thread;
    QTimer timer;
    timer.setInterval(50);
    timer.moveToThread(&thread);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&base] {
        base.writeReport(OutputReport::keyboard(0, {4}));
        base.writeReport(OutputReport::keyboard(0));
    }, Qt::DirectConnection);
    QObject::connect(&thread, &QThread::started, &timer, [] { TimingThreads::raiseCurrentThread(); },
                     Qt::DirectConnection);
    QObject::connect(&thread, &QThread::started, &timer, qOverload<>(&QTimer::start));
    thread.start();
    base.waitForReports(2 * (periods + 1), periods * 100);
    QMetaObject::invokeMethod(&timer, &QTimer::stop, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();

    const QVector<Clock::time_point> oursTimes = pressTimes(ours, 4).mid(0, periods + 1);
    const QVector<Clock::time_point> baseTimes = pressTimes(base, 4).mid(0, periods + 1);
    printRow(qPrintable(QStringLiteral("repeat period error (%1)").arg(periods)), "ms", 1, stats(periodErrors(oursTimes, 50)),
             stats(periodErrors(baseTimes, 50)));
    std::printf("%-34s ours %+.3f ms, baseline %+.3f ms over %d periods\n", "drift (last - first - n x 50 ms)",
                ms(oursTimes.last() - oursTimes.first()) - 50.0 * periods,
                ms(baseTimes.last() - baseTimes.first()) - 50.0 * periods, periods);
}

// Pauses of 1, 5 and 20 ms between reports, played once per pass.
void delays(int count)
{
    const int passes = count / 3;
    const QVector<MacroTask> tasks = {{"down", "4"}, {"delayTime", "1"}, {"up", ""}, {"delayTime", "5"},
                                      {"down", "5"}, {"delayTime", "20"}, {"up", ""}};
    const double nominal[] = {1, 5, 20};
    FakeOutputDevice ours;
    {
        MacroPlayer player(&ours);
        player.startMacro({0, passes, tasks});
        runUntil(ours, passes * 4);
    }
    FakeOutputDevice base;
    std::thread sleeper([&base, passes] {
        TimingThreads::raiseCurrentThread();
        for (int pass = 0; pass < passes; ++pass) {
            base.writeReport(OutputReport::keyboard(0, {4}));
            QThread::msleep(1);
            base.writeReport(OutputReport::keyboard(0));
            QThread::msleep(5);
            base.writeReport(OutputReport::keyboard(0, {5}));
            QThread::msleep(20);
            base.writeReport(OutputReport::keyboard(0));
        }
    });
    sleeper.join();
    // Each pass writes four reports with pauses of 1, 5 and 20 ms between them; the gap from a
    // pass's last report to the next pass's first carries no pause and is left out.
    auto errors = [&](const FakeOutputDevice &device) {
        QVector<double> values;
        const QVector<FakeOutputDevice::Written> w = device.written();
        for (int i = 1; i < w.size(); ++i) {
            const int pause = (i - 1) % 4;
            if (pause < 3)
                values.append(std::abs(ms(w.at(i).at - w.at(i - 1).at) - nominal[pause]));
        }
        return values;
    };
    printRow(qPrintable(QStringLiteral("delayTime error (%1 pauses)").arg(passes * 3)), "ms", 1, stats(errors(ours)),
             stats(errors(base)));
}

Stroke keyStroke(quint16 code, bool down, const char *hardwareId)
{
    Stroke stroke;
    stroke.code = code;
    stroke.state = down ? 0 : Stroke::KeyUp;
    stroke.hardwareId = QLatin1String(hardwareId);
    return stroke;
}

// Injects strokes one at a time and measures each until the sink saw it.
QVector<double> passLatencies(FakeInputInterceptor &interceptor, int count)
{
    QVector<double> latencies;
    for (int i = 0; i < count; ++i) {
        const Clock::time_point sent = Clock::now();
        interceptor.inject(keyStroke(44, i % 2 == 0, "HID\\VID_9999&PID_0001"));
        interceptor.waitForPassed(i + 1, 5000);
        latencies.append(ms(interceptor.passed().at(i).at - sent));
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return latencies;
}

std::shared_ptr<KeyMapSet> keyMaps()
{
    auto maps = std::make_shared<KeyMapSet>();
    KeyMap device;
    for (quint16 code = 2; code < 12; ++code)
        device.insert(KeyCodes::make(0, code), {0, 1, kPressRelease});
    maps->deviceMaps = {{QStringLiteral("VID_1234&PID_ABCD"), device}, {QStringLiteral("VID_5678&PID_0002"), device}};
    maps->keyboard = device;
    maps->vendorIds = QStringList{QStringLiteral("2F4A0870")};
    return maps;
}

void filterLatency(int strokes)
{
    // Baseline: the bare hand-over, a thread that passes every stroke on.
    FakeInputInterceptor bare;
    std::thread passer([&bare] {
        TimingThreads::raiseCurrentThread();
        Stroke stroke;
        while (bare.receive(&stroke))
            bare.send(stroke);
    });
    const QVector<double> base = passLatencies(bare, strokes);
    bare.wake();
    passer.join();

    auto *interceptor = new FakeInputInterceptor;
    QThread thread;
    auto *filter = new DEVICE_FILTER(&thread, std::unique_ptr<InputInterceptor>(interceptor));
    QObject::connect(&thread, &QThread::finished, filter, &QObject::deleteLater);
    filter->setKeyMaps(keyMaps());
    filter->setFlags(false, false);
    thread.start();
    const QVector<double> ours = passLatencies(*interceptor, strokes);
    printRow(qPrintable(QStringLiteral("stroke passed unchanged (%1)").arg(strokes)), "us", 1000, stats(ours), stats(base));
    const Stats o = stats(ours), b = stats(base);
    std::printf("%-34s p50 %+.1f us, p99 %+.1f us\n", "added by the filter", (o.p50 - b.p50) * 1000, (o.p99 - b.p99) * 1000);

    // A bound key to the first report of its macro: filter thread → queued to the player on
    // this thread → a new runner thread → the output device.
    FakeOutputDevice output;
    MacroPlayer player(&output);
    QObject::connect(filter, &DEVICE_FILTER::startMacroRequested, &player, &MacroPlayer::startMacro, Qt::QueuedConnection);
    QVector<double> bound;
    std::thread presser([&] {
        for (int i = 0; i < strokes / 2; ++i) {
            const Clock::time_point sent = Clock::now();
            interceptor->inject(keyStroke(5, true, "HID\\VID_1234&PID_ABCD&MI_00"));
            output.waitForReports(2 * i + 1, 5000);
            bound.append(ms(output.written().at(2 * i).at - sent));
            output.waitForReports(2 * i + 2, 5000);
            interceptor->inject(keyStroke(5, false, "HID\\VID_1234&PID_ABCD&MI_00"));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    QCoreApplication::exec();
    presser.join();
    printRow(qPrintable(QStringLiteral("bound key to first report (%1)").arg(bound.size())), "us", 1000, stats(bound),
             stats(base));
    filter->requestStop();
    thread.quit();
    thread.wait();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("timing");
    const int count = argc > 2 ? std::max(10, atoi(argv[2])) : 1000;
    if (mode == QLatin1String("timing")) {
        repeatPeriod(count);
        delays(count);
    } else if (mode == QLatin1String("filter")) {
        filterLatency(count);
    } else {
        std::fprintf(stderr, "usage: bench_macros timing [periods] | filter [strokes]\n");
        return 2;
    }
    return 0;
}
