// The macro runner: play types, the repeat period, stopping after the pass in progress, and
// ending at once with every key released.
#include "MacroTestSuites.h"
#include "QueuedSpy.h"

#include "device/MacroPlayer.h"
#include "device/commandExec.h"
#include "platform/OutputDevice_Fake.h"

#include <QThread>
#include <QtTest>

namespace {

using Clock = FakeOutputDevice::Clock;

QVector<MacroTask> tasks(std::initializer_list<MacroTask> list)
{
    return QVector<MacroTask>(list);
}

// Times of the reports that press this usage.
QVector<Clock::time_point> pressTimes(const FakeOutputDevice &device, quint8 usage)
{
    QVector<Clock::time_point> times;
    for (const FakeOutputDevice::Written &w : device.written()) {
        if (quint8(w.report.at(5)) == usage)
            times.append(w.at);
    }
    return times;
}

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// A runner on its own thread, as the player makes them, for tests that look at one runner.
struct RunnerThread {
    RunnerThread(const QVector<MacroTask> &list, FakeOutputDevice *device, int playType, int playCount)
        : control(std::make_shared<MacroRunControl>()),
          runner(new commandExec(&thread, list, device, playType, playCount, control))
    {
        QObject::connect(&thread, &QThread::finished, runner, &QObject::deleteLater);
    }
    ~RunnerThread()
    {
        control->abort();
        thread.quit();
        thread.wait();
    }
    QThread thread;
    std::shared_ptr<MacroRunControl> control;
    commandExec *runner;
};

} // namespace

class RunnerTest : public QObject
{
    Q_OBJECT

private slots:
    void playTypeZeroRunsTheListPlayCountTimesThenFinishes()
    {
        FakeOutputDevice device;
        RunnerThread run(tasks({{"down", "4"}, {"up", ""}}), &device, 0, 3);
        QueuedSpy finished(run.runner, &commandExec::taskFinished);
        run.thread.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 2000);
        QCOMPARE(device.written().size(), 6);
        QTest::qWait(150);
        QCOMPARE(device.written().size(), 6);
    }

    void emptyListsAndUnknownPlayTypesDoNothing_data()
    {
        QTest::addColumn<int>("playType");
        QTest::addColumn<bool>("empty");
        QTest::newRow("empty list, once") << 0 << true;
        QTest::newRow("empty list, toggle") << 1 << true;
        QTest::newRow("play type 3") << 3 << false;
        QTest::newRow("play type -1") << -1 << false;
    }

    void emptyListsAndUnknownPlayTypesDoNothing()
    {
        QFETCH(int, playType);
        QFETCH(bool, empty);
        FakeOutputDevice device;
        RunnerThread run(empty ? QVector<MacroTask>() : tasks({{"down", "4"}}), &device, playType, 2);
        QueuedSpy finished(run.runner, &commandExec::taskFinished);
        run.thread.start();
        QTest::qWait(150);
        QVERIFY(device.written().isEmpty());
        QCOMPARE(finished.count(), 0);
    }

    // A pass shorter than the interval repeats every 50 ms; a pass with a 100 ms pause every
    // 150 ms (the interval counts from its end).
    void repeatPeriod_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<double>("period");
        QTest::newRow("short pass") << 0 << 50.0;
        QTest::newRow("100 ms pause") << 100 << 150.0;
    }

    void repeatPeriod()
    {
        QFETCH(int, delay);
        QFETCH(double, period);
        FakeOutputDevice device;
        RunnerThread run(tasks({{"down", "4"}, {"delayTime", QString::number(delay)}, {"up", ""}}), &device, 1, 0);
        const Clock::time_point started = Clock::now();
        run.thread.start();
        QVERIFY(device.waitForReports(2 * 6, 5000));
        const QVector<Clock::time_point> times = pressTimes(device, 0x04);
        QVERIFY(qAbs(milliseconds(times.first() - started) - 50.0) < 25.0);
        // Deadlines are absolute: a late pass does not shift the ones after it, so the mean
        // period holds even when this busy machine wakes a thread late.
        const double mean = milliseconds(times.at(5) - times.at(0)) / 5;
        QVERIFY2(qAbs(mean - period) < 15.0, qPrintable(QStringLiteral("mean period %1 ms").arg(mean)));
        for (int i = 1; i < 6; ++i) {
            const double gap = milliseconds(times.at(i) - times.at(i - 1));
            // The interval after a pass that overran it is never cut short.
            QVERIFY2(delay == 0 || gap >= period - 2.0, qPrintable(QStringLiteral("period %1 ms").arg(gap)));
        }
    }

    void stopLetsThePassInProgressFinish()
    {
        FakeOutputDevice device;
        MacroPlayer player(&device);
        player.startMacro({2, 0, tasks({{"down", "4"}, {"delayTime", "150"}, {"up", ""}})});
        QVERIFY(device.waitForReports(1, 2000));
        player.stopMacro();
        QTest::qWait(400);
        const QVector<FakeOutputDevice::Written> written = device.written();
        QCOMPARE(written.size(), 2);
        QCOMPARE(quint8(written.last().report.at(5)), quint8(0));
    }

    // A new macro ends the previous one after its pass; destroying the player ends everything
    // at once, cutting pauses short and releasing what was held.
    void endingAtOnceReleasesEverything()
    {
        FakeOutputDevice device;
        QElapsedTimer clock;
        {
            MacroPlayer player(&device);
            player.startMacro({0, 100, tasks({{"down", "4"}, {"mouseDown", "1"}, {"delayTime", "10000"}})});
            QVERIFY(device.waitForReports(2, 2000));
            clock.start();
        }
        QVERIFY(clock.elapsed() < 1000);
        const QVector<FakeOutputDevice::Written> written = device.written();
        QCOMPARE(written.size(), 4);
        QCOMPARE(written.at(2).report, QByteArray::fromHex("400907") + QByteArray(62, '\0'));
        QCOMPARE(written.at(3).report, QByteArray::fromHex("400504") + QByteArray(62, '\0'));
    }

    void openUrlIsOpenedByTheMainThread()
    {
        FakeOutputDevice device;
        RunnerThread run(tasks({{"openUrl", "/tmp/a file.txt"}}), &device, 0, 1);
        QueuedSpy opened(run.runner, &commandExec::openPathRequested);
        run.thread.start();
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, 2000);
        QCOMPARE(opened.at(0).at(0).toString(), QStringLiteral("/tmp/a file.txt"));
    }
};

int runRunnerTests(int argc, char **argv)
{
    return runSuite<RunnerTest>(argc, argv);
}

#include "tst_Runner.moc"
