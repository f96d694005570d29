// An XPath that asks for far more work than a profile needs must not hold the window: it fails
// after the bound while the event loop goes on, the commands after it run in order, and the
// evaluation that cannot be stopped ends on its own.
#include "LogCapture.h"
#include "ProfileFixture.h"
#include "ProfileTests.h"
#include "RecordingCallback.h"

#include "profiles/ProfileCache.h"
#include "profiles/ProfileCommands.h"
#include "profiles/XPathThread.h"

#include <QtTest>

namespace {

const char kProfile[] = "profiles/many.xml";
// Each of 3,000 elements counts, for each of 3,000, all 3,000: minutes of work.
const char kRunaway[] = "//k[count(//k[count(//k) > 0]) > 0]";

QByteArray manyElements(int count)
{
    return "<r>" + QByteArray("<k a=\"xxxxxxxxxx\"/>").repeated(count) + "</r>";
}

CommandArgs runawayQuery()
{
    return {{"filePath", kProfile}, {"xpath", kRunaway}};
}

} // namespace

class ProfileRunawayTest : public QObject
{
    Q_OBJECT

private slots:
    void runawayQueryFailsWhileTheWindowGoesOn()
    {
        ProfileFixture fixture;
        fixture.app.write(kProfile, manyElements(3000));
        LogCapture log;
        ProfileCache cache;
        ProfileCommands commands(cache, fixture.picked);
        int ticks = 0;
        QTimer window;
        connect(&window, &QTimer::timeout, [&] { ++ticks; });
        window.start(50);

        const auto slow = makeRecorder();
        commands.queryProfile(runawayQuery(), slow);
        QVERIFY(!slow->answered());
        // Commands given meanwhile wait their turn: they see the profile in order.
        const auto edit = makeRecorder();
        commands.modifyProfile({{"filePath", kProfile}, {"xpath", "/r/k[1]"}, {"attribute", "a"}, {"attributeValue", "edited"}},
                               edit);
        const auto save = makeRecorder();
        commands.savexml({}, save);
        QVERIFY(!edit->answered() && !save->answered());

        QTRY_VERIFY_WITH_TIMEOUT(slow->answered(), 10000);
        QCOMPARE(slow->summary(), QStringLiteral("fail:0:queryProfile load xml file failed!"));
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks))); // the event loop ran all along
        QVERIFY(log.contains(QStringLiteral("profile query stopped after 2000 ms: ") + kRunaway));
        QTRY_VERIFY(commands.idle());
        QCOMPARE(edit->summary(), QStringLiteral("ok:modifyProfile success!"));
        QCOMPARE(save->summary(), QStringLiteral("ok:save xml success"));
        const QByteArray written = fixture.app.read(kProfile);
        QVERIFY(written.contains("<k a=\"edited\" />"));
        QCOMPARE(written.count("<k a=\"xxxxxxxxxx\" />"), 2999);

        // Given up, the evaluation is refused memory and ends within moments, not minutes.
        QTRY_COMPARE_WITH_TIMEOUT(XPathThread::runaways(), 0, 5000);
        QCOMPARE(fixture.run(commands, "nodeCounterProfile", CommandArgs{{"filePath", kProfile}, {"xpath", "/r"}}),
                 QStringLiteral("ok:3000"));
    }

    // Comparing two node sets runs long without taking memory, so such an evaluation goes on
    // after it is given up. While two of them still run, further selections fail at once.
    void runawaysStillAtWorkAreCapped()
    {
        ProfileFixture fixture;
        fixture.app.write(kProfile, manyElements(8000));
        LogCapture log;
        ProfileCache cache;
        ProfileCommands commands(cache, fixture.picked);
        commands.runner().setBound(100);
        const CommandArgs pairwise{{"filePath", kProfile}, {"xpath", "/r[//k != //k]"}};
        for (int i = 0; i < ProfileQueryRunner::MaxRunaways; ++i)
            QCOMPARE(fixture.run(commands, "queryProfile", pairwise), QStringLiteral("fail:0:queryProfile load xml file failed!"));
        QCOMPARE(XPathThread::runaways(), ProfileQueryRunner::MaxRunaways);
        const auto refused = makeRecorder();
        commands.queryProfile(pairwise, refused);
        QCOMPARE(refused->summary(), QStringLiteral("fail:0:queryProfile load xml file failed!"));
        QVERIFY(log.contains(QStringLiteral("profile query refused while 2 earlier ones still run: ")
                             + pairwise.value("xpath").toString()));
        QTRY_COMPARE_WITH_TIMEOUT(XPathThread::runaways(), 0, 60000);
        QCOMPARE(fixture.run(commands, "nodeCounterProfile", CommandArgs{{"filePath", kProfile}, {"xpath", "/r"}}),
                 QStringLiteral("ok:8000"));
    }
};

int runProfileRunawayTests(int argc, char **argv)
{
    ProfileRunawayTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ProfileRunaway.moc"
