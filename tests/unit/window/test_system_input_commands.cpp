// The mouse and keyboard-layout commands over fake platform settings: which settings each
// "speednum" asks for, and how the answers follow what the system accepted.
#include "RecordingCallback.h"
#include "platform/KeyboardLayout_Fake.h"
#include "platform/PointerSettings_Fake.h"
#include "window/SystemInputCommands.h"

#include <QtTest>

namespace {

// The fakes are made as unique_ptrs, and raw pointers to them are taken before ownership moves
// into SystemInputCommands. Taking get() after the move would give null. The raw pointers stay
// valid while commands lives.
struct Commands {
    Commands()
    {
        auto pointerSettings = std::make_unique<FakePointerSettings>();
        auto layoutSwitch = std::make_unique<FakeKeyboardLayout>();
        pointer = pointerSettings.get();
        layout = layoutSwitch.get();
        commands = std::make_unique<SystemInputCommands>(std::move(pointerSettings), std::move(layoutSwitch));
    }

    // Calls the given command through a member pointer with a fresh recorder and returns its
    // summary: "ok:…", "fail:0:…", or "none" when nothing answered.
    QString run(void (SystemInputCommands::*command)(const CommandArgs &, const CallbackPtr &), const CommandArgs &args)
    {
        auto callback = makeRecorder();
        (commands.get()->*command)(args, callback);
        return callback->summary();
    }

    FakePointerSettings *pointer;
    FakeKeyboardLayout *layout;
    std::unique_ptr<SystemInputCommands> commands;
};

// Formats each acceleration set on the fake as "first,second,level", joined by spaces. The result
// is empty when none was set.
QString accelerations(const FakePointerSettings &pointer)
{
    QStringList texts;
    for (const PointerSettings::Acceleration &a : pointer.accelerations)
        texts << QStringLiteral("%1,%2,%3").arg(a.firstThreshold).arg(a.secondThreshold).arg(a.level);
    return texts.join(QLatin1Char(' '));
}

} // namespace

class SystemInputCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each speednum maps to one acceleration and one speed. For 1 that is 7,0,1 with speed 1, and
    // for 2 it is 4,6,2 with speed 2. 0 turns acceleration off but has no speed, so the answer is
    // a failure. 4 and -1 touch nothing. The text "2" reads as 0 and so behaves exactly like the 0
    // row.
    void mouseSpeed_data()
    {
        QTest::addColumn<QVariant>("speednum");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("acceleration");
        QTest::addColumn<QList<int>>("speeds");
        QTest::newRow("0: acceleration off, speed refused") << QVariant(0) << "fail:0:modifyMouseSpeed failed"
                                                            << "0,0,0" << QList<int>{};
        QTest::newRow("1") << QVariant(1) << "ok:modifyMouseSpeed success" << "7,0,1" << QList<int>{1};
        QTest::newRow("2") << QVariant(2) << "ok:modifyMouseSpeed success" << "4,6,2" << QList<int>{2};
        QTest::newRow("3") << QVariant(3) << "ok:modifyMouseSpeed success" << "4,0,1" << QList<int>{3};
        QTest::newRow("4: no table entry, nothing changes") << QVariant(4) << "fail:0:modifyMouseSpeed failed" << ""
                                                            << QList<int>{};
        QTest::newRow("negative") << QVariant(-1) << "fail:0:modifyMouseSpeed failed" << "" << QList<int>{};
        QTest::newRow("a numeric text reads as 0") << QVariant("2") << "fail:0:modifyMouseSpeed failed" << "0,0,0"
                                                   << QList<int>{};
    }

    void mouseSpeed()
    {
        QFETCH(QVariant, speednum);
        QFETCH(QString, answer);
        QFETCH(QString, acceleration);
        QFETCH(QList<int>, speeds);
        Commands c;
        QCOMPARE(c.run(&SystemInputCommands::modifyMouseSpeed, {{"speednum", speednum}}), answer);
        QCOMPARE(accelerations(*c.pointer), acceleration);
        QCOMPARE(c.pointer->speeds, speeds);
    }

    // Both settings are applied even when one is refused. A refused acceleration still sets speed
    // 2, and a refused speed still sets 4,6,2, yet either refusal makes the answer a failure.
    void eitherSettingRefusedFailsButBothAreTried()
    {
        Commands refusedAcceleration;
        refusedAcceleration.pointer->failAcceleration = true;
        QCOMPARE(refusedAcceleration.run(&SystemInputCommands::modifyMouseSpeed, {{"speednum", 2}}),
                 QStringLiteral("fail:0:modifyMouseSpeed failed"));
        QCOMPARE(refusedAcceleration.pointer->speeds, QList<int>{2});

        Commands refusedSpeed;
        refusedSpeed.pointer->failSpeed = true;
        QCOMPARE(refusedSpeed.run(&SystemInputCommands::modifyMouseSpeed, {{"speednum", 2}}),
                 QStringLiteral("fail:0:modifyMouseSpeed failed"));
        QCOMPARE(accelerations(*refusedSpeed.pointer), QStringLiteral("4,6,2"));
    }

    // 0 and 7 are accepted. -3 is refused before it reaches the settings, as the recorded {0, 7}
    // shows. A refusal by the platform also fails.
    void wheelLines()
    {
        Commands c;
        QCOMPARE(c.run(&SystemInputCommands::modifyMouseScrollLines, {{"linenum", 0}}),
                 QStringLiteral("ok:modifyMouseScrollLines success"));
        QCOMPARE(c.run(&SystemInputCommands::modifyMouseScrollLines, {{"linenum", 7}}),
                 QStringLiteral("ok:modifyMouseScrollLines success"));
        QCOMPARE(c.run(&SystemInputCommands::modifyMouseScrollLines, {{"linenum", -3}}),
                 QStringLiteral("fail:0:modifyMouseScrollLines failed"));
        QCOMPARE(c.pointer->wheelLines, (QList<int>{0, 7}));
        c.pointer->failWheelLines = true;
        QCOMPARE(c.run(&SystemInputCommands::modifyMouseScrollLines, {{"linenum", 3}}),
                 QStringLiteral("fail:0:modifyMouseScrollLines failed"));
    }

    // Without its argument, neither command answers the callback, and neither changes any setting.
    void missingArgumentsAreNotAnswered()
    {
        Commands c;
        QCOMPARE(c.run(&SystemInputCommands::modifyMouseSpeed, {}), QStringLiteral("none"));
        QCOMPARE(c.run(&SystemInputCommands::modifyMouseScrollLines, {}), QStringLiteral("none"));
        QVERIFY(c.pointer->accelerations.isEmpty() && c.pointer->wheelLines.isEmpty());
    }

    // The first call activates the layout once. When the fake refuses, the answer is still
    // success.
    void setImeAnswersSuccessEvenWhenTheLayoutStays()
    {
        Commands c;
        QCOMPARE(c.run(&SystemInputCommands::setIME, {}), QStringLiteral("ok:setIME success!"));
        QCOMPARE(c.layout->activations, 1);
        c.layout->fail = true;
        QCOMPARE(c.run(&SystemInputCommands::setIME, {}), QStringLiteral("ok:setIME success!"));
    }
};

// Same entry shape as the other suites, so main can pass it to runSuites.
int runSystemInputCommandsTests(int argc, char **argv)
{
    SystemInputCommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_system_input_commands.moc"
