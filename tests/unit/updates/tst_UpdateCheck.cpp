// The update check: the request it sends, and what each kind of reply shows.
#include "SimulatedRizer.h"
#include "UpdateFixture.h"
#include "UpdateTestSuites.h"
#include "net/UpdateCheck.h"
#include "net/UpdateService.h"
#include "net/updateDlg.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

namespace {

// Puts a route description under the upgrade path, the only path these tests serve.
QJsonObject upgradeRoute(const QJsonObject &route)
{
    return QJsonObject{{QStringLiteral("/api/system/upgrade"), route}};
}

// Parses a JSON literal; text that does not parse gives an empty object.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// Closes the next modal update dialog as soon as it runs, remembering its page and what `act`
// did with it first.
class DialogCloser : public QObject
{
public:
    // The dialog runs modally, so test code after startCheck waits until the dialog closes. A 20
    // ms timer reaches the dialog from inside its event loop instead. Polling stops at the first
    // dialog found, so each closer handles one dialog. page stays -1 if none appears.
    explicit DialogCloser(std::function<void(updateDlg *)> act = {}) : m_act(std::move(act))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<updateDlg *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            m_poll.stop();
            // The stack page is read before act runs. The tests expect 0 for an offered update and
            // 2 for an up-to-date answer.
            page = dialog->findChild<QStackedWidget *>(QStringLiteral("stack"))->currentIndex();
            if (m_act)
                m_act(dialog);
            // reject ends the dialog's modal loop, so the code that opened it can go on.
            dialog->reject();
        });
        m_poll.start(20);
    }
    int page = -1;

private:
    QTimer m_poll;
    std::function<void(updateDlg *)> m_act;
};

} // namespace

class UpdateCheckTest : public QObject
{
    Q_OBJECT
public:
    explicit UpdateCheckTest(SimulatedRizer &rizer) : m_rizer(rizer) {}

private slots:
    // GET, variables in key order, the first device's id and firmware version.
    void requestText_data()
    {
        QTest::addColumn<bool>("withDevice");
        QTest::addColumn<QString>("target");
        QTest::newRow("device attached")
            << true << "/api/system/upgrade?deviceid=VK870-0001&fwversion=1.2.0&noencrypt=1&test=1&version=1.0.0";
        // With no device attached, deviceid and fwversion are sent empty but still present.
        QTest::newRow("no device") << false << "/api/system/upgrade?deviceid=&fwversion=&noencrypt=1&test=1&version=1.0.0";
    }

    void requestText()
    {
        QFETCH(bool, withDevice);
        QFETCH(QString, target);
        UpdateFixture fixture(m_rizer, withDevice);
        QVERIFY(fixture.startServer(upgradeRoute(json(R"({"reply":{"code":1}})"))));
        UpdateService service(*fixture.conf, *fixture.devices);
        // false marks a check started by the program, not by the user.
        service.startCheck(false);
        QTRY_COMPARE(fixture.server.requests().size(), 1);
        const QJsonObject request = fixture.server.requests().at(0);
        QCOMPARE(request.value("method").toString(), QStringLiteral("GET"));
        QCOMPARE(request.value("target").toString(), target);
    }

    void replies_data()
    {
        QTest::addColumn<QByteArray>("route");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<int>("page"); // -1: no dialog
        QTest::addColumn<QString>("logged");
        // Only two cases show a dialog: page 2 when the user asked and the client is current, and
        // page 0 for a type "0" offer with a non-empty deployment. logged is the expected start of
        // a log line. Its JSON keys are sorted, not in route order.
        QTest::newRow("current, asked by the user") << QByteArray(R"({"reply":{"code":1}})") << true << 2
                                                    << R"({"code":1})";
        QTest::newRow("current, at start") << QByteArray(R"({"reply":{"code":1}})") << false << -1 << R"({"code":1})";
        QTest::newRow("update offered")
            << QByteArray(R"({"reply":{"code":0,"ret":{"type":"0","deployment":"client,html"}}})") << false << 0
            << R"({"code":0,"ret":{"deployment":"client,html","type":"0"}})";
        QTest::newRow("empty deployment") << QByteArray(R"({"reply":{"code":0,"ret":{"type":"0","deployment":""}}})")
                                          << true << -1 << R"({"code":0,"ret":{"deployment":"","type":"0"}})";
        QTest::newRow("type 1") << QByteArray(R"({"reply":{"code":0,"ret":{"type":"1","deployment":"html"}}})") << true
                                << -1 << R"({"code":0,"ret":{"deployment":"html","type":"1"}})";
        QTest::newRow("code 0 without ret") << QByteArray(R"({"reply":{"code":0}})") << true << -1 << R"({"code":0})";
        QTest::newRow("other code") << QByteArray(R"({"reply":{"code":7}})") << true << -1 << R"({"code":7})";
        QTest::newRow("no code") << QByteArray(R"({"reply":{"ret":{}}})") << true << -1 << R"({"ret":{}})";
        // badJson makes the server answer 200 with an HTML page, and that page text is what gets
        // logged.
        QTest::newRow("HTML page with status 200")
            << QByteArray(R"({"reply":{"code":1},"faults":{"badJson":true}})") << true << -1
            << "<html><body>Service temporarily unavailable</body></html>";
        // A 500 status is logged with the "Error: " prefix instead of a reply body.
        QTest::newRow("HTTP error") << QByteArray(R"({"reply":{"code":1},"faults":{"status":500}})") << true << -1
                                    << "Error: ";
    }

    void replies()
    {
        QFETCH(QByteArray, route);
        QFETCH(bool, manual);
        QFETCH(int, page);
        QFETCH(QString, logged);
        UpdateFixture fixture(m_rizer);
        QVERIFY(fixture.startServer(upgradeRoute(json(route.constData()))));
        UpdateService service(*fixture.conf, *fixture.devices);
        DialogCloser closer;
        service.startCheck(manual);
        // The reply counts as handled once any log line starts with the expected text.
        const auto handled = [&] {
            const QStringList lines = fixture.log.messages();
            return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) { return line.startsWith(logged); });
        };
        QTRY_VERIFY(handled());
        // A dialog opened after the log line still has 100 ms to appear and be caught.
        QTest::qWait(100);
        QCOMPARE(closer.page, page);
        // The check keeps a dialog only when one was shown.
        QCOMPARE(service.currentCheck()->dialog() != nullptr, page >= 0);
    }

    // The offered items are the split deployment list: here client and html, each without a URL.
    void offeredItemsAreTheDeploymentList()
    {
        UpdateFixture fixture(m_rizer);
        QVERIFY(fixture.startServer(
            upgradeRoute(json(R"({"reply":{"code":0,"ret":{"type":"0","deployment":"client,html"}}})"))));
        UpdateService service(*fixture.conf, *fixture.devices);
        // Runs while the offer dialog is open: a second user check, then the uninstall button's
        // handler, before the closer rejects the dialog.
        DialogCloser closer([&](updateDlg *dialog) {
            // A second check while the dialog is open sends nothing and leaves it in place.
            service.startCheck(true);
            dialog->on_uninstallButton_clicekd();
        });
        service.startCheck(true);
        QTRY_COMPARE(closer.page, 0);
        // html entries report a missing devicePackage URL, and client entries a missing
        // clientPackage URL. firmware is not in the list, so nothing is logged for it.
        QVERIFY(fixture.log.contains(QStringLiteral("can't find clientPackage url")));
        QVERIFY(fixture.log.contains(QStringLiteral("can't find devicePackage url")));
        QVERIFY(!fixture.log.contains(QStringLiteral("can't find firmwarePackage url")));
        // One request in total: the second check sent nothing while the dialog was open.
        QCOMPARE(fixture.server.requests().size(), 1);
    }

    // "Restart now" ends the program through closeApp.
    void restartOfferEndsTheProgram()
    {
        UpdateFixture fixture(m_rizer);
        QVERIFY(fixture.startServer(
            upgradeRoute(json(R"({"reply":{"code":0,"ret":{"type":"0","deployment":"client"}}})"))));
        UpdateService service(*fixture.conf, *fixture.devices);
        QSignalSpy closeApp(&service, &UpdateService::closeApp);
        // Emitting needupdate stands for pressing "Restart now"; the service must turn it into
        // closeApp.
        DialogCloser closer([](updateDlg *dialog) { emit dialog->needupdate(); });
        service.startCheck(false);
        QTRY_COMPARE(closeApp.size(), 1);
    }

    // The dialog's centre lies on the main window's centre.
    void dialogIsCentredOnTheMainWindow()
    {
        UpdateFixture fixture(m_rizer);
        QVERIFY(fixture.startServer(upgradeRoute(json(R"({"reply":{"code":1}})"))));
        QWidget mainWindow;
        // QRect::center gives ((100+1099)/2, (50+749)/2) = (599, 399), so the expected top-left is
        // (299, 209).
        mainWindow.setGeometry(100, 50, 1000, 700);
        UpdateService service(*fixture.conf, *fixture.devices);
        service.setMainWindow(&mainWindow);
        QPoint topLeft;
        DialogCloser closer([&](updateDlg *dialog) { topLeft = dialog->pos(); });
        service.startCheck(true);
        QTRY_COMPARE(closer.page, 2);
        QCOMPARE(topLeft, mainWindow.geometry().center() - QPoint(300, 190));
    }

private:
    SimulatedRizer &m_rizer;
};

// Runs this suite against the shared simulated device and returns the QTest::qExec result.
int runUpdateCheckTests(int argc, char **argv, SimulatedRizer &rizer)
{
    UpdateCheckTest test(rizer);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_UpdateCheck.moc"
