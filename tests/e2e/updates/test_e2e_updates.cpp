// Updates in the real program, seen as the user sees them: the update dialog on screen (clicked
// with xdotool), the page files, the device (the simulated library) and conf.xml that change, and
// the updater that runs after the program has ended.
#include "E2eApp.h"
#include "RizerControl.h"
#include "TestSuites.h"
#include "UpdateDialogOnScreen.h"
#include "UpdatePackages.h"
#include "VendorServerProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

namespace Dialog = UpdateDialogOnScreen;

namespace {

// A client at version 1.0.0 with one keyboard, VK870-0001, whose page folder is E2EKB. The update
// check that is sent carries deviceid=VK870-0001 and version=1.0.0 from here.
const char kConf[] = "<?xml version=\"1.0\"?>\n<root>\n"
                     "\t<client version=\"1.0.0\" closeFunc=\"hide\" />\n"
                     "\t<conf deviceId=\"VK870-0001\">\n"
                     "\t\t<productInfo name=\"产品信息\" productType=\"keyboard\" productCategory=\"0\" "
                     "productName=\"VK870\" productCN=\"E2EKB\" description=\"\" device=\"E2EKB\" GHotKey=\"\" />\n"
                     "\t</conf>\n</root>\n";

QByteArray fixture(const char *name)
{
    // Reads from the fixtures folder given at build time. A missing fixture gives empty bytes
    // instead of failing here.
    QFile file(QStringLiteral(VELMORA_FIXTURES "/updates/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// update.bin with `length` bytes of firmware.
QByteArray firmwareImage(int length)
{
    // Builds update.bin around sample firmware of the given length, e.g. 4000 bytes.
    return UpdatePackages::firmwareImageFile(UpdatePackages::sampleFirmware(length));
}

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// One run of the program against a vendor server of its own and the simulated device library.
class Scenario
{
public:
    explicit Scenario(const char *simFixture = "sim-one-keyboard.json")
    {
        // Everything is written before start: the simulated library's config, conf.xml and a first
        // keyboard page. The two variables point the library at its config and at a control socket
        // in the program's folder, which device() uses later.
        m_app.writeFile(QStringLiteral("sim.json"), fixture(simFixture));
        m_app.writeFile(QStringLiteral("Resources/profiles/conf.xml"), kConf);
        m_app.writeFile(QStringLiteral("view/device/E2EKB/index.html"), "<p>keyboard page</p>");
        m_app.environment().insert(QStringLiteral("RIZER_SIM_CONFIG"), m_app.filePath(QStringLiteral("sim.json")));
        m_app.environment().insert(QStringLiteral("RIZER_SIM_SOCKET"), m_app.filePath(QStringLiteral("rizer.sock")));
        m_app.useTestPage();
    }

    // The server answers the update check with `upgrade` and the product lookup with `product`.
    bool start(const QJsonObject &upgrade, const QJsonObject &product = QJsonObject{{"code", 1}})
    {
        // Every request to either route gets the fixed reply. filesDir "." refers to the folder
        // that holds this description, where serve() also writes its packages.
        const QJsonObject description{
            {QStringLiteral("filesDir"), QStringLiteral(".")},
            {QStringLiteral("routes"),
             QJsonObject{{QStringLiteral("/api/system/upgrade"), QJsonObject{{QStringLiteral("reply"), upgrade}}},
                         {QStringLiteral("/api/system/product/getInfo"), QJsonObject{{QStringLiteral("reply"), product}}}}}};
        QFile file(m_served.filePath(QStringLiteral("server.json")));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QJsonDocument(description).toJson());
        file.close();
        // The server has to start first, because the program is given its base URL.
        return m_server.start({QStringLiteral("-d"), file.fileName()})
               && m_app.start({QStringLiteral("--api-server=") + m_server.baseUrl()});
    }

    // An update package of these files, served below /files/; its URL as a reply names it.
    QString serve(const QString &name, const QMap<QString, QByteArray> &files, const QString &version = "2.0.0")
    {
        UpdatePackages::write(m_served.filePath(name), files, version);
        // The address keeps ${base} instead of the server's URL, because serve() runs before
        // start(), when that URL is not yet known.
        return QStringLiteral("${base}/files/") + name;
    }

    QString device(const char *line) const
    {
        // Sends one line to the simulated library over its socket and returns the reply, e.g.
        // "ok".
        return rizerControl(m_app.filePath(QStringLiteral("rizer.sock")), QLatin1String(line));
    }
    QJsonObject deviceState() const
    {
        // mid(3) drops the three characters of the reply that come before its JSON.
        return QJsonDocument::fromJson(device("state").mid(3).toUtf8()).object();
    }
    QString keyboardVersion() const
    {
        // The version of the first device. It is an empty string when there is no device.
        return deviceState().value("devices").toArray().at(0).toObject().value("Version").toString();
    }
    bool logShows(const QString &text, int timeoutMs = 20000) const { return m_app.waitForLog(text, timeoutMs); }

    E2eApp &app() { return m_app; }
    VendorServerProcess &server() { return m_server; }

private:
    E2eApp m_app;
    QTemporaryDir m_served;
    VendorServerProcess m_server;
};

QJsonObject offer(const char *deployment, const char *urlKey, const QString &url)
{
    // Code 0 with a ret of type "0". The package URL goes under the key the deployment uses:
    // devicePackage for html, firmwarePackage for firmware, clientPackage for client.
    return QJsonObject{{QStringLiteral("code"), 0},
                       {QStringLiteral("ret"), QJsonObject{{QStringLiteral("type"), QStringLiteral("0")},
                                                           {QStringLiteral("deployment"), QLatin1String(deployment)},
                                                           {QLatin1String(urlKey), url}}}};
}

} // namespace

class UpdatesE2eTest : public QObject
{
    Q_OBJECT

private slots:
    // The start-up check is silent; "checkUpdate" answers at once and shows that nothing is newer.
    void checkUpdateShowsTheNewestVersion()
    {
        Scenario run;
        QVERIFY(run.start(QJsonObject{{"code", 1}}));
        // The start-up check has been answered.
        QVERIFY(run.logShows(QStringLiteral("{\"code\":1}")));
        // Nothing newer was offered, so no dialog appears in the first 500 ms.
        QVERIFY(!Dialog::waitShown(500));
        QCOMPARE(run.app().query(QStringLiteral(R"({"funcname":"checkUpdate"})"), 2000).summary(),
                 QStringLiteral("ok:checkUpdate success"));
        QVERIFY(Dialog::waitShown());
        QVERIFY(Dialog::click(Dialog::kMainButton)); // "确定"
        QVERIFY(Dialog::waitGone());
        QStringList targets;
        for (const QJsonObject &request : run.server().requests())
            targets.append(request.value("target").toString());
        const QString check = QStringLiteral("/api/system/upgrade?deviceid=VK870-0001&fwversion=1.2.0&noencrypt=1&test=1&version=1.0.0");
        // Exactly two identical checks: one at start and one for checkUpdate.
        QCOMPARE(targets.count(check), 2);
        QCOMPARE(run.app().stop(), 0);
    }

    void htmlUpdateReplacesThePageFiles()
    {
        Scenario run;
        const QString package = run.serve(QStringLiteral("html.pkg"), {{QStringLiteral("E2EKB/index.html"), "<p>keyboard page 2</p>"},
                                                                      {QStringLiteral("E2EKB/new.js"), "new"}});
        QVERIFY(run.start(offer("html", "devicePackage", package)));
        QVERIFY(Dialog::waitShown());
        QVERIFY(Dialog::click(Dialog::kMainButton)); // "更新"
        QVERIFY(Dialog::waitGone());
        QCOMPARE(run.app().readFile(QStringLiteral("view/device/E2EKB/index.html")), QByteArray("<p>keyboard page 2</p>"));
        QCOMPARE(run.app().readFile(QStringLiteral("view/device/E2EKB/new.js")), QByteArray("new"));
        // The working folder of the html update is removed once its files are in place.
        QVERIFY(!QFileInfo::exists(run.app().filePath(QStringLiteral("tupdates/html"))));
        QCOMPARE(run.app().stop(), 0);
    }

    // The boot loader shows up 9 s after the reset: the third look (13 s) finds it.
    void firmwareUpdateWithALateBootLoader()
    {
        Scenario run;
        const QString package = run.serve(QStringLiteral("fw.pkg"), {{QStringLiteral("update.bin"), firmwareImage(4000)}});
        QVERIFY(run.start(offer("firmware", "firmwarePackage", package)));
        // Set after the start but before the click, so that it applies to this flash.
        QCOMPARE(run.device("set bootDelayMs 9000"), QStringLiteral("ok"));
        QVERIFY(Dialog::waitShown());
        QVERIFY(Dialog::click(Dialog::kMainButton));
        QVERIFY(run.logShows(QStringLiteral("Update Info: ") + utf8("正在更新固件，请勿插拔鼠标")));
        QElapsedTimer sinceReset;
        sinceReset.start();
        QVERIFY(run.logShows(QStringLiteral("Update Info: ") + utf8("校验成功,启动设备。。。"), 30000));
        // The timer starts when the flash begins, so success must come more than 12 s later, as
        // the third look needs.
        QVERIFY2(sinceReset.elapsed() > 12000, qPrintable(QString::number(sinceReset.elapsed())));
        QTRY_COMPARE_WITH_TIMEOUT(run.keyboardVersion(), QStringLiteral("1.3.0"), 10000);
        // The page hears the keyboard leave for its boot loader and come back.
        QVERIFY(run.app().waitForEvents(QStringLiteral("devicesChanged"), 2, 10000).contains(QJsonArray{1}));
        // The close button, not the main one, ends the dialog after a firmware update.
        QVERIFY(Dialog::click(Dialog::kCloseButton));
        QVERIFY(Dialog::waitGone());
        QCOMPARE(run.app().stop(), 0);
    }

    // Asked to quit while the device is flashed, the program finishes the flash first.
    void quitWaitsForTheFlash()
    {
        Scenario run;
        const QString package = run.serve(QStringLiteral("fw.pkg"), {{QStringLiteral("update.bin"), firmwareImage(4000)}});
        QVERIFY(run.start(offer("firmware", "firmwarePackage", package)));
        QVERIFY(Dialog::waitShown());
        QVERIFY(Dialog::click(Dialog::kMainButton));
        QVERIFY(run.logShows(QStringLiteral("Update Info: ") + utf8("正在更新固件，请勿插拔鼠标")));
        ::kill(pid_t(run.app().pid()), SIGTERM);
        int exitCode = -1;
        QVERIFY(run.app().waitForExit(30000, &exitCode));
        QCOMPARE(exitCode, 0);
        QVERIFY(run.app().log().contains(QStringLiteral("Update Info: ") + utf8("校验成功,启动设备。。。")));
        QVERIFY(run.app().log().contains(QStringLiteral("Update Info: firmware flash ended: Flashed")));
    }

    // Pulled out while the image is written: the dialog says so; plugged in again, "重新更新"
    // finishes the device.
    void unplugMidFlashThenFlashAgain()
    {
        Scenario run;
        const QString package = run.serve(QStringLiteral("fw.pkg"), {{QStringLiteral("update.bin"), firmwareImage(4000)}});
        QVERIFY(run.start(offer("firmware", "firmwarePackage", package)));
        // Armed before the click, so that the device drops out while the image is being written.
        QCOMPARE(run.device("boot unplug 1"), QStringLiteral("ok"));
        QVERIFY(Dialog::waitShown());
        QVERIFY(Dialog::click(Dialog::kMainButton));
        QVERIFY(run.logShows(QStringLiteral("Update Info: ") + utf8("设备已断开，固件未写完，请重新插入设备后重新更新"), 30000));
        QCOMPARE(run.device("boot plug"), QStringLiteral("ok"));
        QVERIFY(run.logShows(QStringLiteral("Update Info: ") + utf8("设备已重新连接，可以重新更新")));
        // The same main button now restarts the update that was cut short.
        QVERIFY(Dialog::click(Dialog::kMainButton)); // "重新更新"
        QVERIFY(run.logShows(QStringLiteral("Update Info: ") + utf8("校验成功,启动设备。。。"), 30000));
        QTRY_COMPARE_WITH_TIMEOUT(run.keyboardVersion(), QStringLiteral("1.3.0"), 10000);
        QCOMPARE(run.app().stop(), 0);
    }

    // A keyboard left in its boot loader by an earlier run: offered at start, flashed from the
    // image that run downloaded.
    void deviceWaitingInItsBootLoaderAtStart()
    {
        Scenario run("sim-keyboard-in-boot-loader.json");
        // Puts the image the earlier run had downloaded where the program looks for it. The server
        // offers nothing (code 1), so the dialog can only come from the keyboard waiting in its
        // boot loader.
        run.app().writeFile(QStringLiteral("tupdates/firmware/ready/update.bin"), firmwareImage(2500));
        QVERIFY(run.start(QJsonObject{{"code", 1}}));
        QVERIFY(Dialog::waitShown());
        QVERIFY(run.logShows(QStringLiteral("Update Info: ") + utf8("检测到设备停留在固件更新模式（上次更新没有完成），是否重新更新？")));
        QVERIFY(Dialog::click(Dialog::kMainButton));
        QVERIFY(run.logShows(QStringLiteral("Update Info: ") + utf8("校验成功,启动设备。。。"), 30000));
        // The keyboard has to come back before its version is read.
        QTRY_COMPARE_WITH_TIMEOUT(run.deviceState().value("devices").toArray().at(0).toObject().value("present").toBool(),
                                  true, 10000);
        QCOMPARE(run.keyboardVersion(), QStringLiteral("1.3.0"));
        QCOMPARE(run.app().stop(), 0);
    }

    // "立即重启" ends the program; then the updater runs: the one the package brought, or the one
    // beside the executable.
    void clientUpdateRunsTheUpdaterAfterExit_data()
    {
        QTest::addColumn<bool>("updaterInPackage");
        QTest::newRow("with an updater inside") << true;
        QTest::newRow("without an updater") << false;
    }

    void clientUpdateRunsTheUpdaterAfterExit()
    {
        QFETCH(bool, updaterInPackage);
        Scenario run;
        QMap<QString, QByteArray> files{{QStringLiteral("Velclient.txt"), "client 1.1.0"}};
        if (updaterInPackage)
            files.insert(QStringLiteral("Updater"), "#!/bin/sh\necho \"packaged Updater $*\" >> updater-ran.txt\n");
        const QString package = run.serve(QStringLiteral("client.pkg"), files, QStringLiteral("1.1.0"));
        QVERIFY(run.start(offer("client", "clientPackage", package)));
        QVERIFY(Dialog::waitShown());
        QVERIFY(Dialog::click(Dialog::kMainButton)); // "更新"
        QVERIFY(run.logShows(QStringLiteral("Update Info: client 1.1.0 is ready, restart offered")));
        // The same button, now labelled "立即重启", ends the program.
        QVERIFY(Dialog::click(Dialog::kMainButton)); // "立即重启"
        int exitCode = -1;
        QVERIFY(run.app().waitForExit(20000, &exitCode));
        QCOMPARE(exitCode, 0);
        // The packaged updater writes "packaged Updater -update"; otherwise the updater beside the
        // executable writes its arguments followed by the program's folder.
        const QByteArray expected = updaterInPackage ? QByteArray("packaged Updater -update\n")
                                                     : "Updater -update in " + QFile::encodeName(run.app().dir()) + '\n';
        // Polled, because the updater runs only after the program has exited.
        QTRY_COMPARE(run.app().readFile(QStringLiteral("updater-ran.txt")), expected);
        // The installed version recorded in conf.xml moved to 1.1.0.
        QVERIFY(run.app().readFile(QStringLiteral("Resources/profiles/conf.xml")).contains("version=\"1.1.0\""));
        // In both rows the log names the Updater in the program's folder as the one executed.
        QVERIFY(run.app().log().contains(QStringLiteral("Application Info: executing %1/Updater -update").arg(run.app().dir())));
    }

    // The keyboard's record names a page folder that is missing: the lookup installs the page,
    // and the page lists the keyboard.
    void productLookupInstallsAMissingPage()
    {
        Scenario run;
        // Without its page folder, the keyboard's page must come from the product lookup.
        QDir(run.app().filePath(QStringLiteral("view/device/E2EKB"))).removeRecursively();
        const QString package = run.serve(QStringLiteral("page.pkg"), {{QStringLiteral("E2EKB/index.html"), "<p>from the server</p>"}});
        const QJsonObject product{{QStringLiteral("code"), 0},
                                  {QStringLiteral("ret"), QJsonObject{{"productType", "keyboard"}, {"productNO", "E2EKB"},
                                                                      {"productName", "VK870 Keyboard"}, {"productPhotos", ""},
                                                                      {"productCategory", "1"}, {"clientDevice", package}}}};
        // The update check offers nothing (code 1). Only the product lookup returns a record, and
        // its clientDevice names the page package.
        QVERIFY(run.start(QJsonObject{{"code", 1}}, product));
        // The lookup may finish before the page has registered for events; the log shows the event.
        QTRY_COMPARE_WITH_TIMEOUT(run.app().readFile(QStringLiteral("view/device/E2EKB/index.html")),
                                  QByteArray("<p>from the server</p>"), 20000);
        QVERIFY(run.logShows(QStringLiteral("devicesChanged")));
        const E2eApp::Answer list = run.app().query(QStringLiteral(R"({"funcname":"getDevicesList"})"));
        // The answer's text is a JSON array with one entry per device.
        const QJsonArray devices = QJsonDocument::fromJson(list.text.toUtf8()).array();
        QCOMPARE(devices.size(), 1);
        QCOMPARE(devices.at(0).toObject().value("productName").toString(), QStringLiteral("VK870 Keyboard"));
        QCOMPARE(devices.at(0).toObject().value("productCategory").toString(), QStringLiteral("1"));
        QCOMPARE(run.app().stop(), 0);
    }
};

VEL_TEST_MAIN(UpdatesE2eTest, QCoreApplication)
#include "test_e2e_updates.moc"
