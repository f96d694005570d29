// The native end of the page bridge: answers, persistence, cancels, navigation and page events.
#include "TestSuites.h"
#include "browser/CursorLock.h"
#include "browser/PageBridge.h"

#include <QApplication>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include <thread>

namespace {

// Each test gets a bridge whose query handler only keeps the callback it is given, so the test
// answers queries itself; the two spies record reply and pageEvent emissions.
struct Harness {
    PageBridge bridge;
    CallbackPtr last;
    QSignalSpy replies{&bridge, &PageBridge::reply};
    QSignalSpy events{&bridge, &PageBridge::pageEvent};

    Harness()
    {
        // The handler ignores the query text and never answers, and each new query replaces the
        // callback kept in last.
        bridge.setQueryHandler([this](const QString &, const CallbackPtr &cb) { last = cb; });
    }
};

} // namespace

class PageBridgeTest : public QObject
{
    Q_OBJECT

private slots:
    // A query whose third argument is false gets one reply; any later Success or Failure is
    // dropped.
    void answersAtMostOnce()
    {
        Harness h;
        h.bridge.query(7, QStringLiteral("x"), false);
        h.last->Success(QStringLiteral("one"));
        h.last->Success(QStringLiteral("two"));
        h.last->Failure(0, QStringLiteral("three"));
        QCOMPARE(h.replies.size(), 1);
        // A reply carries the query id, the success flag, the error code and the text.
        QCOMPARE(h.replies.at(0), (QVariantList{7, true, 0, QStringLiteral("one")}));
    }

    void persistentAnswersUntilFailure()
    {
        Harness h;
        // A persistent query replies to every Success until the first Failure ends it, so "late"
        // is dropped and 3 replies remain.
        h.bridge.query(3, QStringLiteral("x"), true);
        h.last->Success(QStringLiteral("a"));
        h.last->Success(QStringLiteral("b"));
        h.last->Failure(0, QStringLiteral("end"));
        h.last->Success(QStringLiteral("late"));
        QCOMPARE(h.replies.size(), 3);
        QCOMPARE(h.replies.at(2), (QVariantList{3, false, 0, QStringLiteral("end")}));
    }

    void cancelledQueryStaysSilent()
    {
        Harness h;
        h.bridge.query(5, QStringLiteral("x"), false);
        // Once the query is cancelled, answering its callback emits nothing.
        h.bridge.cancel(5);
        h.last->Success(QStringLiteral("late"));
        QCOMPARE(h.replies.size(), 0);
    }

    void navigationDropsOpenQueries()
    {
        Harness h;
        h.bridge.query(1, QStringLiteral("x"), false);
        const CallbackPtr old = h.last;
        // startNewPage makes callbacks from the old page silent, even when the new page reuses the
        // same id.
        h.bridge.startNewPage();
        h.bridge.query(1, QStringLiteral("y"), false); // the new page reuses id 1
        old->Success(QStringLiteral("for the old page"));
        QCOMPARE(h.replies.size(), 0);
        h.last->Success(QStringLiteral("for the new page"));
        QCOMPARE(h.replies.size(), 1);
        QCOMPARE(h.replies.at(0).at(3).toString(), QStringLiteral("for the new page"));
    }

    void answerFromAnotherThreadArrivesOnTheBridgeThread()
    {
        Harness h;
        h.bridge.query(9, QStringLiteral("x"), false);
        CallbackPtr cb = h.last;
        std::thread([cb] { cb->Success(QStringLiteral("from a worker")); }).join();
        // QTRY_COMPARE keeps processing events until the reply is seen, so an answer made on the
        // worker thread can reach the bridge through its own thread.
        QTRY_COMPARE(h.replies.size(), 1);
        QCOMPARE(h.replies.at(0).at(3).toString(), QStringLiteral("from a worker"));
    }

    void answerAfterTheBridgeIsGoneIsANoOp()
    {
        // The callback outlives the Harness and its bridge; answering it afterwards must not
        // crash, and there is nothing left to compare.
        CallbackPtr cb;
        {
            Harness h;
            h.bridge.query(1, QStringLiteral("x"), false);
            cb = h.last;
        }
        cb->Success(QStringLiteral("nobody listens"));
        cb->Failure(0, QStringLiteral("nobody listens"));
    }

    void eventsWaitForThePageAndKeepTheirOrder()
    {
        Harness h;
        // Events sent before pageReady are held and then emitted in sending order once it is
        // called; later events go out at once.
        h.bridge.sendEvent(QStringLiteral("devicesChanged"), {2});
        h.bridge.sendEvent(QStringLiteral("onBrowserMsg"), {QStringLiteral("pageError")});
        QCOMPARE(h.events.size(), 0);
        h.bridge.pageReady();
        QCOMPARE(h.events.size(), 2);
        // pageEvent carries the event name and its argument list.
        QCOMPARE(h.events.at(0), (QVariantList{QStringLiteral("devicesChanged"), QVariantList{2}}));
        h.bridge.sendEvent(QStringLiteral("navStateChanged"), {true, false});
        QCOMPARE(h.events.size(), 3);

        // A new page drops what its predecessor never received and waits again.
        h.bridge.startNewPage();
        h.bridge.sendEvent(QStringLiteral("devicesChanged"), {1});
        QCOMPARE(h.events.size(), 3);
        h.bridge.pageReady();
        QCOMPARE(h.events.size(), 4);
    }

    void cursorLockKeepsTheArrow()
    {
        QWidget view;
        // The view owns the lock as its parent; the render widget added afterwards still has its
        // cursor forced back to the arrow.
        new CursorLock(&view);
        auto *renderWidget = new QWidget(&view); // added later, as the browser's render widget is
        renderWidget->setCursor(Qt::PointingHandCursor);
        QCOMPARE(renderWidget->cursor().shape(), Qt::ArrowCursor);
        view.setCursor(Qt::IBeamCursor);
        // A cursor set on the view itself is also reset to the arrow.
        QCOMPARE(view.cursor().shape(), Qt::ArrowCursor);
    }
};

int runPageBridgeTests(int argc, char **argv)
{
    return runSuite<PageBridgeTest>(argc, argv);
}

#include "test_page_bridge.moc"
