// Macro recording against a fake key observer: the items, their order, the pauses.
#include "MacroTestSuites.h"

#include "device/MacroRecorder.h"
#include "platform/KeyObserver_Fake.h"

#include <QSignalSpy>
#include <QtTest>

#include <linux/input-event-codes.h>

namespace {

QStringList items(const QSignalSpy &spy)
{
    QStringList list;
    for (const QList<QVariant> &item : spy) {
        QStringList texts;
        for (const QVariant &text : item)
            texts.append(text.toString());
        list.append(texts.join(QLatin1Char(' ')));
    }
    return list;
}

// A recorder over a fake observer, recording, with a spy on its items.
struct Recording {
    Recording() : observer(new FakeKeyObserver), recorder(std::unique_ptr<KeyObserver>(observer)),
                  spy(&recorder, &MacroRecorder::macroItem)
    {
        QString error;
        recorder.start(&error);
    }
    FakeKeyObserver *observer;
    MacroRecorder recorder;
    QSignalSpy spy;
};

} // namespace

class RecorderTest : public QObject
{
    Q_OBJECT

private slots:
    void keysBecomeItemsWithPausesBetween()
    {
        Recording r;
        FakeKeyObserver *observer = r.observer;
        const QSignalSpy &spy = r.spy;
        QVERIFY(r.recorder.recording());
        observer->press(KEY_A, 1000);
        observer->press(KEY_A, 1030); // auto-repeat: nothing
        observer->release(KEY_A, 1060);
        observer->press(KEY_RIGHTCTRL, 1060);
        observer->release(KEY_RIGHTCTRL, 1200);
        observer->press(KEY_MACRO1, 1300); // no set-1 code: nothing
        observer->release(KEY_B, 1450);    // never pressed: still a release
        QCOMPARE(items(spy), (QStringList{"0 1 30 0", "2 60 0 0", "0 0 30 0", "2 0 0 0", "0 1 29 1", "2 140 0 0",
                                          "0 0 29 1", "2 250 0 0", "0 0 48 0"}));
    }

    // The observer's clock wraps around after 49 days; a pause across the wrap stays right.
    void pausesAcrossTheClocksWrapAreRight()
    {
        Recording r;
        r.observer->press(KEY_A, 0xFFFFFFF0u);
        r.observer->release(KEY_A, 0x10u);
        QCOMPARE(r.spy.at(1).at(1).toString(), QStringLiteral("32"));
    }

    // A key held when recording began: its release comes with the pause since the start.
    void aReleaseBeforeAnyPressPausesSinceTheStart()
    {
        Recording r;
        QTest::qWait(50);
        r.observer->release(KEY_A, 123456);
        const int pause = r.spy.at(0).at(1).toInt();
        QVERIFY2(pause >= 50 && pause < 2000, qPrintable(QString::number(pause)));
    }

    void stoppingEndsAndRestartingBeginsWithoutAPause()
    {
        Recording r;
        FakeKeyObserver *observer = r.observer;
        MacroRecorder &recorder = r.recorder;
        QString error;
        observer->press(KEY_A, 10);
        recorder.stop();
        QVERIFY(!observer->running());
        observer->release(KEY_A, 20);
        QVERIFY(recorder.start(&error));
        observer->press(KEY_A, 30); // held keys are forgotten with the old recording
        QCOMPARE(items(r.spy), (QStringList{"0 1 30 0", "0 1 30 0"}));
    }

    void anObserverThatCannotStartIsReported()
    {
        MacroRecorder recorder{std::make_unique<FakeKeyObserver>(false)};
        QString error;
        QVERIFY(!recorder.start(&error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!recorder.recording());
    }
};

int runRecorderTests(int argc, char **argv)
{
    return runSuite<RecorderTest>(argc, argv);
}

#include "tst_Recorder.moc"
