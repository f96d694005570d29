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
        // Pauses vary: only their type is compared here.
        list.append(texts.first() == "2" ? QStringLiteral("pause") : texts.join(QLatin1Char(' ')));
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
        observer->press(KEY_A);
        QTest::qWait(60);
        observer->press(KEY_A); // auto-repeat: nothing
        observer->release(KEY_A);
        observer->press(KEY_RIGHTCTRL);
        observer->release(KEY_RIGHTCTRL);
        observer->press(KEY_MACRO1); // no set-1 code: nothing
        observer->release(KEY_B);    // never pressed: still a release
        QCOMPARE(items(spy), (QStringList{"0 1 30 0", "pause", "0 0 30 0", "pause", "0 1 29 1", "pause", "0 0 29 1",
                                          "pause", "0 0 48 0"}));
        const int firstPause = spy.at(1).at(1).toInt();
        QVERIFY2(firstPause >= 60 && firstPause < 1000, qPrintable(QString::number(firstPause)));
        for (const QList<QVariant> &item : spy) {
            if (item.first() == "2") {
                QVERIFY(item.at(1).toInt() >= 0);
                QCOMPARE(item.at(2).toString(), QStringLiteral("0"));
                QCOMPARE(item.at(3).toString(), QStringLiteral("0"));
            }
        }
    }

    void stoppingEndsAndRestartingBeginsWithoutAPause()
    {
        Recording r;
        FakeKeyObserver *observer = r.observer;
        MacroRecorder &recorder = r.recorder;
        QString error;
        observer->press(KEY_A);
        recorder.stop();
        QVERIFY(!observer->running());
        observer->release(KEY_A);
        QVERIFY(recorder.start(&error));
        observer->press(KEY_A); // held keys are forgotten with the old recording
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
