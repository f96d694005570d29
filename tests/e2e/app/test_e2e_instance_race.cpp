// Two clients started at the same moment: exactly one keeps running, every time.
#include "E2eApp.h"
#include "TestSuites.h"

#include <QCoreApplication>
#include <QtTest>

#include <memory>

namespace {

// The race is repeated this many times for each data row; each pair starts only after the previous
// pair's survivor has been stopped.
constexpr int kPairs = 20;

// Prepares a run without starting it, so that both runs of a pair can be started back to back; it
// shares the app's environment and working directory, forwards the program's stderr to the test's
// own and discards its stdout.
struct Start {
    explicit Start(E2eApp &app)
    {
        process.setProcessEnvironment(app.environment());
        process.setWorkingDirectory(app.dir());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
    }
    // A process still in the Starting state counts as running.
    bool running() const { return process.state() != QProcess::NotRunning; }
    QProcess process;
};

} // namespace

class InstanceRaceE2eTest : public QObject
{
    Q_OBJECT

private slots:
    void exactlyOneOfTwoSimultaneousStartsRemains_data()
    {
        QTest::addColumn<bool>("slowBind");
        QTest::newRow("plain") << false;
        QTest::newRow("binding slowed by 20 ms") << true;
    }

    void exactlyOneOfTwoSimultaneousStartsRemains()
    {
        QFETCH(bool, slowBind);
        E2eApp app;
        app.useTestPage();
        // The second row preloads the VELMORA_SLOW_BIND library into both runs, which the row name
        // says slows binding by 20 ms.
        if (slowBind)
            app.environment().insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELMORA_SLOW_BIND));
        const QString program = app.filePath(QStringLiteral("Velclient"));

        for (int pair = 0; pair < kPairs; ++pair) {
            Start first(app);
            Start second(app);
            // No wait between the two starts, so both runs reach the instance check at nearly the
            // same time.
            first.process.start(program, {});
            second.process.start(program, {});
            QVERIFY(first.process.waitForStarted() && second.process.waitForStarted());

            // The one that hands over quits; two still running after 20 s means two instances.
            const bool oneEnded = E2eApp::waitUntil([&] { return !first.running() || !second.running(); }, 20000);
            QVERIFY2(oneEnded, qPrintable(QStringLiteral("pair %1: both instances kept running").arg(pair)));
            // If both have ended by now, first becomes the ended one and second the survivor, and
            // the survivor check below fails with "no instance remained".
            Start &ended = first.running() ? second : first;
            Start &survivor = first.running() ? first : second;
            QCOMPARE(ended.process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(ended.process.exitCode(), 0);
            // The survivor is a real instance, not one that failed as well a moment later.
            QTest::qWait(300);
            QVERIFY2(survivor.running(), qPrintable(QStringLiteral("pair %1: no instance remained").arg(pair)));

            // The survivor must also end with exit code 0 after a terminate request, before the
            // next pair starts.
            survivor.process.terminate();
            QVERIFY(E2eApp::waitUntil([&] { return !survivor.running(); }, 20000));
            QCOMPARE(survivor.process.exitCode(), 0);
        }
    }
};

VEL_TEST_MAIN(InstanceRaceE2eTest, QCoreApplication)
#include "test_e2e_instance_race.moc"
