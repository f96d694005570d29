// The update dialog driven through its slots: its pages and texts, the shared progress bar, and
// the three installations with real downloads from the local vendor server.
#include "SimulatedRizer.h"
#include "UpdatePackages.h"
#include "UpdateFixture.h"
#include "UpdateTestSuites.h"
#include "common/GlobalState.h"
#include "device/DeviceManager.h"
#include "device/devices_handler.h"
#include "net/FirmwareImage.h"
#include "net/InstalledVersions.h"
#include "net/updateDlg.h"
#include "package/PackageKeys.h"
#include "package/PackageSignature.h"
#include "profiles/ConfStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

using UpdatePackages::firmwareImageFile;
using UpdatePackages::sampleFirmware;

namespace {

// Turns the UTF-8 literals holding the dialog's expected Chinese texts into QStrings by explicit
// UTF-8 decoding, so each comparison is made against the decoded text.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}


// The dialog and what it shows.
struct Dialog {
    // Builds the dialog on the fixture's configuration and device manager, which must outlive it.
    // Quick firmware timing and a 500 ms download stall timeout keep flashes and stalls inside the
    // tests' waits; for example, stalledDownloadFails allows 5000 ms for the failure text. The
    // dialog is shown because several tests check isVisible.
    Dialog(UpdateFixture &fixture) : dialog(*fixture.conf, *fixture.devices)
    {
        dialog.setFirmwareTiming(quickFirmwareTiming());
        dialog.setDownloadStallTimeout(500);
        dialog.show();
    }
    // Looks up the dialog's widgets by object name on every call. The tests read page 0 as the
    // question page (lb_text), page 1 as the install page after offer, and page 2 as the page
    // showInfoPage opens.
    int page() const { return dialog.findChild<QStackedWidget *>(QStringLiteral("stack"))->currentIndex(); }
    QString label(const char *name) const { return dialog.findChild<QLabel *>(QLatin1String(name))->text(); }
    QPushButton *button(const char *name) const { return dialog.findChild<QPushButton *>(QLatin1String(name)); }
    int progress() const { return dialog.findChild<QProgressBar *>(QStringLiteral("pb_install"))->value(); }
    // Splits a comma-separated list of kinds, such as "html" or "client", into the list
    // setInformation takes, together with the package URLs. It then calls the update button's slot
    // directly, as a click would. The information is set first and the slot is called second.
    void offer(const QString &items, const QJsonObject &urls)
    {
        dialog.setInformation(items.split(QLatin1Char(',')), urls);
        dialog.on_uninstallButton_clicekd();
    }

    // Held by value, so the dialog lives exactly as long as the helper, which each test declares
    // after its UpdateFixture.
    updateDlg dialog;
};

} // namespace

// Each test builds its own UpdateFixture around the one simulated device that runUpdateDialogTests
// passes in by reference.
class UpdateDialogTest : public QObject
{
    Q_OBJECT
public:
    explicit UpdateDialogTest(SimulatedRizer &rizer) : m_rizer(rizer) {}

private slots:
    // QtTest runs init before every test function. Clearing the global update-ready flag here
    // means a client update in one test, which sets it, cannot decide the !updateReady check in
    // another.
    void init() { GlobalState::setUpdateReady(false); }

    // A fresh 600x380 dialog opens on page 0 with every text already set. showInfoPage switches to
    // page 2, and the pb_ok button hides the dialog.
    void pagesAndTexts()
    {
        UpdateFixture fixture(m_rizer);
        Dialog d(fixture);
        QCOMPARE(d.dialog.objectName(), QStringLiteral("updateDlg"));
        QCOMPARE(d.dialog.size(), QSize(600, 380));
        QCOMPARE(d.page(), 0);
        QCOMPARE(d.label("lb_text"), utf8("   发现新版本，是否更新？"));
        QCOMPARE(d.button("cancelButton")->text(), utf8("取消"));
        QCOMPARE(d.button("uninstallButton")->text(), utf8("更新"));
        QCOMPARE(d.label("lb_install"), utf8("正在下载资源包。。。"));
        QCOMPARE(d.label("lb_info"), utf8("   当前版本为最新版本"));
        QCOMPARE(d.button("pb_ok")->text(), utf8("确定"));
        d.dialog.showInfoPage();
        QCOMPARE(d.page(), 2);
        d.button("pb_ok")->click();
        QVERIFY(!d.dialog.isVisible());
    }

    // Several downloads share the bar: it shows what arrived of all of them.
    void progressBar()
    {
        UpdateFixture fixture(m_rizer);
        Dialog d(fixture);
        // 50 of 200 bytes gives 25%.
        d.dialog.on_finishPart(50, 200);
        QCOMPARE(d.progress(), 25);
        // A part with a zero total adds nothing, so the bar stays at 25 instead of dividing by
        // zero.
        d.dialog.on_finishPart(0, 0);
        QCOMPARE(d.progress(), 25);
        // The sums become 3000000050 of 4000000200, about 75%. These sizes are past the 32-bit int
        // range, so the running totals have to be kept in 64 bits.
        d.dialog.on_finishPart(3000000000LL, 4000000000LL);
        QCOMPARE(d.progress(), 75);
        d.dialog.on_downLoadFaild();
        QCOMPARE(d.label("lb_install"), utf8("下载失败请检查网络是否异常"));
    }

    // servePackage returns a URL holding a ${base} placeholder, which is filled in from
    // server.baseUrl() only after startServer. The old index.html is written first so the test can
    // show it gets replaced. servePackage is called without a version, and the checks expect 2.0.0
    // to be recorded. accepted firing within 10 s marks the end of the install, after which the
    // staging folder tupdates is gone.
    void htmlUpdateInstallsAndCloses()
    {
        UpdateFixture fixture(m_rizer);
        const QString url = fixture.servePackage(QStringLiteral("html.pkg"),
                                                 {{QStringLiteral("M600/index.html"), "<p>v2</p>"},
                                                  {QStringLiteral("M600/js/page.js"), QByteArray(300000, 'x')}});
        QVERIFY(fixture.startServer({}));
        fixture.dir.write(QStringLiteral("view/device/M600/index.html"), "<p>v1</p>");
        Dialog d(fixture);
        QSignalSpy accepted(&d.dialog, &QDialog::accepted);
        d.offer(QStringLiteral("html"), {{QStringLiteral("devicePackage"), QString(url).replace("${base}", fixture.server.baseUrl())}});
        QCOMPARE(d.page(), 1);
        QVERIFY(accepted.wait(10000));
        QCOMPARE(fixture.dir.read(QStringLiteral("view/device/M600/index.html")), QByteArray("<p>v2</p>"));
        QCOMPARE(fixture.dir.read(QStringLiteral("view/device/M600/js/page.js")).size(), 300000);
        QCOMPARE(d.progress(), 100);
        QCOMPARE(d.label("lb_install"), utf8("更新完成"));
        QVERIFY(!QFileInfo::exists(fixture.dir.filePath(QStringLiteral("tupdates"))));
        // The installed version is kept: the next HTML package must be newer.
        QVERIFY(fixture.dir.read(QStringLiteral("Resources/profiles/conf.xml")).contains("<packageVersions html=\"2.0.0\" />"));
        QCOMPARE(InstalledVersions::of(*fixture.conf, QStringLiteral("html")), QStringLiteral("2.0.0"));
    }

    // A refused package leaves everything installed as it was and says why.
    void refusedPackageSaysWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("keyConfigured");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("logLine");
        const QString notNewer = utf8("更新包的版本不高于已安装的版本，已拒绝安装");
        QTest::newRow("client not newer") << "client" << "1.0.0" << false << notNewer
                                          << "Update Error: client package version '1.0.0' is not newer than the installed "
                                             "'1.0.0', refused";
        QTest::newRow("client older") << "client" << "0.9.9" << false << notNewer
                                      << "Update Error: client package version '0.9.9' is not newer than the installed "
                                         "'1.0.0', refused";
        QTest::newRow("html not newer") << "html" << "2.0.0" << false << notNewer
                                        << "Update Error: html package version '2.0.0' is not newer than the installed "
                                           "'2.0.0', refused";
        QTest::newRow("html unsigned, a key configured") << "html" << "2.1.0" << true << utf8("更新包签名无效，已拒绝安装")
                                                         << "Update Error: package is not signed, refused";
    }

    void refusedPackageSaysWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, offered);
        QFETCH(bool, keyConfigured);
        QFETCH(QString, shown);
        QFETCH(QString, logLine);
        UpdateFixture fixture(m_rizer);
        InstalledVersions::recordHtml(*fixture.conf, QStringLiteral("2.0.0"));
        if (keyConfigured) {
            // Writes a key file holding the public key derived from a fixed seed of SeedSize
            // bytes, then limits it to owner read and write before the dialog is built. The served
            // package carries no signature, so any configured key leads to the refusal.
            const QString keyFile = fixture.dir.filePath(PackageKeys::fileName());
            QVERIFY(PackageKeys::writeKeyFile(
                keyFile, QStringLiteral("test"),
                PackageSignature::publicKeyOf(QByteArray(PackageSignature::SeedSize, '\x44')), false));
            QFile::setPermissions(keyFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        // A client package carries Velclient and is offered under clientPackage. An html package
        // carries M600/index.html and is offered under devicePackage.
        const bool client = kind == QLatin1String("client");
        const QString url = fixture.servePackage(kind + QStringLiteral(".pkg"),
                                                 {{client ? QStringLiteral("Velclient") : QStringLiteral("M600/index.html"),
                                                   "new"}},
                                                 offered);
        QVERIFY(fixture.startServer({}));
        fixture.dir.write(QStringLiteral("view/device/M600/index.html"), "<p>v1</p>");
        Dialog d(fixture);
        d.offer(kind, {{client ? QStringLiteral("clientPackage") : QStringLiteral("devicePackage"),
                        QString(url).replace("${base}", fixture.server.baseUrl())}});
        // The log line is awaited first, for up to 10 s. The label is then polled, because the
        // refusal text may reach it after the log.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.log.contains(logLine), 10000);
        QTRY_COMPARE(d.label("lb_install"), shown);
        QTest::qWait(100); // the failure that follows the refusal keeps the reason on screen
        QCOMPARE(d.label("lb_install"), shown);
        // After a refusal the dialog stays open on the install page, the update flag stays false,
        // the old page and client version stay as they were, and no staging folder remains.
        QCOMPARE(d.page(), 1);
        QVERIFY(d.dialog.isVisible());
        QVERIFY(!GlobalState::updateReady());
        QCOMPARE(fixture.dir.read(QStringLiteral("view/device/M600/index.html")), QByteArray("<p>v1</p>"));
        QVERIFY(!QFileInfo::exists(fixture.dir.filePath(QStringLiteral("tupdates"))));
        QCOMPARE(fixture.conf->getConfValue(QStringLiteral("version")), QStringLiteral("1.0.0"));
    }

    void clientUpdateOffersTheRestart_data()
    {
        QTest::addColumn<bool>("updaterInPackage");
        QTest::newRow("with an updater inside") << true;
        QTest::newRow("without an updater") << false;
    }

    // The client 1.1.0 package is staged in tupdates/client/ready and is not installed in place,
    // although conf already records version="1.1.0". The page returns to 0 to ask for a restart.
    // The Updater at the root is replaced only when the package carries one; otherwise it keeps
    // its old contents.
    void clientUpdateOffersTheRestart()
    {
        QFETCH(bool, updaterInPackage);
        UpdateFixture fixture(m_rizer);
        QMap<QString, QByteArray> files{{QStringLiteral("Velclient"), "new client"}};
        if (updaterInPackage)
            files.insert(QStringLiteral("Updater"), "#!/bin/sh\nnew updater\n");
        const QString url = fixture.servePackage(QStringLiteral("client.pkg"), files, QStringLiteral("1.1.0"));
        QVERIFY(fixture.startServer({}));
        fixture.dir.write(QStringLiteral("Updater"), "old updater");
        Dialog d(fixture);
        QSignalSpy needUpdate(&d.dialog, &updateDlg::needupdate);
        d.offer(QStringLiteral("client"), {{QStringLiteral("clientPackage"), QString(url).replace("${base}", fixture.server.baseUrl())}});
        QTRY_COMPARE_WITH_TIMEOUT(d.page(), 0, 10000);
        QCOMPARE(d.label("lb_text"), utf8("下载完成，是否重启客户端完成更新"));
        QCOMPARE(d.button("uninstallButton")->text(), utf8("立即重启"));
        QVERIFY(GlobalState::updateReady());
        QVERIFY(fixture.conf->getConfText().contains(QStringLiteral("version=\"1.1.0\"")));
        QCOMPARE(fixture.dir.read(QStringLiteral("Updater")),
                 updaterInPackage ? QByteArray("#!/bin/sh\nnew updater\n") : QByteArray("old updater"));
        QCOMPARE(fixture.dir.read(QStringLiteral("tupdates/client/ready/Velclient")), QByteArray("new client"));
        // The button now restarts instead of downloading again.
        d.button("uninstallButton")->click();
        QCOMPARE(needUpdate.size(), 1);
        QCOMPARE(fixture.server.requests().size(), 1);
    }

    // The package holds update.bin, built from sampleFirmware(4000). isBusy turns true once
    // flashing starts, and during that time both the close button and reject() fail to close the
    // dialog. When isBusy drops, within 5 s, the success text shows at 100%, the retry button is
    // hidden, and the simulated device's first entry reports Version 1.3.0.
    void firmwareUpdateFlashesTheDevice()
    {
        UpdateFixture fixture(m_rizer);
        const QString url = fixture.servePackage(QStringLiteral("firmware.pkg"),
                                                 {{QStringLiteral("update.bin"), firmwareImageFile(sampleFirmware(4000))}});
        QVERIFY(fixture.startServer({}));
        Dialog d(fixture);
        d.offer(QStringLiteral("firmware"), {{QStringLiteral("firmwarePackage"), QString(url).replace("${base}", fixture.server.baseUrl())}});
        QTRY_VERIFY_WITH_TIMEOUT(d.dialog.isBusy(), 10000);
        QCOMPARE(d.label("lb_install"), utf8("正在更新固件，请勿插拔鼠标"));
        // Closing is refused while the device is flashed.
        QVERIFY(!d.button("btn_closeSetuper")->isEnabled());
        d.dialog.reject();
        QVERIFY(d.dialog.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!d.dialog.isBusy(), 5000);
        QCOMPARE(d.label("lb_install"), utf8("校验成功,启动设备。。。"));
        QCOMPARE(d.progress(), 100);
        QVERIFY(!d.button("retryButton")->isVisible());
        QTRY_COMPARE(m_rizer.state().value("devices").toArray().at(0).toObject().value("Version").toString(),
                     QStringLiteral("1.3.0"));
        QVERIFY(fixture.log.contains(QStringLiteral("Update Info: ") + utf8("更新成功")));
    }

    // A firmware older than the device's goes in only when the user agrees; a newer or the same
    // one is not asked about.
    void olderFirmwareAsksFirst_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("versionAfter");
        QTest::newRow("older, declined") << "1.1.0" << false << true << "1.2.0";
        QTest::newRow("older, agreed") << "1.1.0" << true << true << "1.3.0";
        QTest::newRow("the same") << "1.2.0" << false << false << "1.3.0";
    }

    void olderFirmwareAsksFirst()
    {
        QFETCH(QString, offered);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(QString, versionAfter);
        UpdateFixture fixture(m_rizer);
        fixture.dir.write(QStringLiteral("tupdates/firmware/ready/update.bin"), firmwareImageFile(sampleFirmware(2500)));
        Dialog d(fixture);
        QStringList questions;
        // Replaces the downgrade question with a lambda that records "package<device" and returns
        // the row's answer, so no modal box blocks the test.
        d.dialog.setFirmwareDowngradePrompt([&](const QString &package, const QString &device) {
            questions << package + QLatin1Char('<') + device;
            return answer;
        });
        // The image is already staged in tupdates/firmware/ready, so calling the download-finished
        // slot directly goes straight to the version check and the flash.
        d.dialog.on_firmPackageDownLoadFinished(offered);
        QCOMPARE(questions, asked ? QStringList{offered + QStringLiteral("<1.2.0")} : QStringList());
        // A declined downgrade is settled synchronously. The text is set at once, nothing is busy,
        // and closing is allowed again.
        if (asked && !answer) {
            QCOMPARE(d.label("lb_install"), utf8("已取消安装较旧的固件，设备未作改动"));
            QVERIFY(!d.dialog.isBusy());
            QVERIFY(d.button("btn_closeSetuper")->isEnabled());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!d.dialog.isBusy(), 10000);
            QCOMPARE(d.label("lb_install"), utf8("校验成功,启动设备。。。"));
        }
        QTRY_COMPARE(m_rizer.state().value("devices").toArray().at(0).toObject().value("Version").toString(), versionAfter);
    }

    void oversizeImageIsRefused()
    {
        UpdateFixture fixture(m_rizer);
        // One byte over FirmwareImage::BufferSize is the smallest image that is too big. 9.9.9 is
        // newer than the device's version, so no downgrade prompt gets in the way.
        fixture.dir.write(QStringLiteral("tupdates/firmware/ready/update.bin"), QByteArray(FirmwareImage::BufferSize + 1, '\0'));
        Dialog d(fixture);
        d.dialog.on_firmPackageDownLoadFinished(QStringLiteral("9.9.9"));
        QCOMPARE(d.label("lb_install"), utf8("固件文件无效，设备未作改动"));
        QVERIFY(!d.dialog.isBusy());
        // The device is still found under its normal HardwareID, which shows the refusal came
        // before any reset into the boot loader.
        QVERIFY(fixture.devices->handler()->deviceExists(fixture.devices->firstDevice().HardwareID));
    }

    // Unplugged in the middle of writing: the dialog says so and offers the flash again, which
    // finishes the device once its boot loader is back.
    void unplugMidFlashAndFlashAgain()
    {
        // Uses a 30000-byte image, and the rizer is told with "boot unplug 5" to unplug its boot
        // device during the write.
        UpdateFixture fixture(m_rizer);
        fixture.dir.write(QStringLiteral("tupdates/firmware/ready/update.bin"), firmwareImageFile(sampleFirmware(30000)));
        QCOMPARE(m_rizer.control(QStringLiteral("boot unplug 5")), QStringLiteral("ok"));
        Dialog d(fixture);
        d.dialog.on_firmPackageDownLoadFinished(QStringLiteral("1.3.0"));
        QTRY_VERIFY(!d.dialog.isBusy());
        QCOMPARE(d.label("lb_install"), utf8("设备已断开，固件未写完，请重新插入设备后重新更新"));
        QVERIFY(d.button("retryButton")->isVisible());
        QVERIFY(d.button("btn_closeSetuper")->isEnabled());

        QCOMPARE(m_rizer.control(QStringLiteral("boot plug")), QStringLiteral("ok"));
        // bootDeviceReturned is called directly after the rizer plugs the boot device back in. It
        // only changes the text, and the flash starts again from the retry button.
        d.dialog.bootDeviceReturned();
        QCOMPARE(d.label("lb_install"), utf8("设备已重新连接，可以重新更新"));
        d.button("retryButton")->click();
        // isBusy is true right after the click, before the event loop runs.
        QVERIFY(d.dialog.isBusy());
        QTRY_VERIFY(!d.dialog.isBusy());
        QCOMPARE(d.label("lb_install"), utf8("校验成功,启动设备。。。"));
        QTRY_COMPARE(m_rizer.state().value("devices").toArray().at(0).toObject().value("present").toBool(), true);
    }

    void bootDeviceNeverAppears()
    {
        UpdateFixture fixture(m_rizer);
        fixture.dir.write(QStringLiteral("tupdates/firmware/ready/update.bin"), firmwareImageFile(sampleFirmware(2500)));
        // With the rizer's bootDelayMs set as shown, the flash ends in the generic mouse-update
        // failure text, and retry is offered.
        QCOMPARE(m_rizer.control(QStringLiteral("set bootDelayMs -1")), QStringLiteral("ok"));
        Dialog d(fixture);
        d.dialog.on_firmPackageDownLoadFinished(QStringLiteral("1.3.0"));
        QTRY_VERIFY(!d.dialog.isBusy());
        QCOMPARE(d.label("lb_install"), utf8("鼠标更新失败。。。"));
        QVERIFY(d.button("retryButton")->isVisible());
    }

    // A device found in its boot loader: the dialog offers the flash from the image left behind.
    void recoveryFlashesTheWaitingDevice()
    {
        UpdateFixture fixture(m_rizer);
        fixture.dir.write(QStringLiteral("tupdates/firmware/ready/update.bin"), firmwareImageFile(sampleFirmware(2500)));
        quint8 status = 0;
        // Resetting the device with reset sends it into its boot loader. The wait for BootDevice
        // makes sure the dialog is built only once that device exists.
        fixture.devices->handler()->reset(fixture.devices->firstDevice().HardwareID, &status);
        QTRY_VERIFY(fixture.devices->handler()->deviceExists(FirmwareFlasher::BootDevice));
        Dialog d(fixture);
        // showFirmwareRecovery opens the install page with the question directly. The retry button
        // then flashes the image left in tupdates/firmware/ready.
        d.dialog.showFirmwareRecovery();
        QCOMPARE(d.page(), 1);
        QCOMPARE(d.label("lb_install"), utf8("检测到设备停留在固件更新模式（上次更新没有完成），是否重新更新？"));
        d.button("retryButton")->click();
        QTRY_VERIFY(!d.dialog.isBusy());
        QCOMPARE(d.label("lb_install"), utf8("校验成功,启动设备。。。"));
    }

    // A server that stops answering ends in the failure text, not in a dialog that waits forever.
    void stalledDownloadFails()
    {
        UpdateFixture fixture(m_rizer);
        const QString url = fixture.servePackage(QStringLiteral("html.pkg"), {{QStringLiteral("M600/index.html"), "x"}});
        QVERIFY(fixture.startServer({}));
        // A second vendor server is started with --stall, and only its URL is offered. The 500 ms
        // stall timeout set in Dialog turns that into the failure text well within the 5000 ms
        // wait, and the dialog stays open.
        VendorServerProcess stalling;
        QVERIFY(stalling.start({QStringLiteral("--stall")}));
        Dialog d(fixture);
        d.offer(QStringLiteral("html"), {{QStringLiteral("devicePackage"), stalling.url(QStringLiteral("/files/html.pkg"))}});
        QTRY_COMPARE_WITH_TIMEOUT(d.label("lb_install"), utf8("下载失败请检查网络是否异常"), 5000);
        QVERIFY(d.dialog.isVisible());
    }

private:
    // A reference, so the rizer passed to the constructor must outlive this object.
    SimulatedRizer &m_rizer;
};

// Runs every private slot, with each _data table expanded into its rows, and returns QTest's
// result, which is nonzero when any check failed.
int runUpdateDialogTests(int argc, char **argv, SimulatedRizer &rizer)
{
    UpdateDialogTest test(rizer);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_UpdateDialog.moc"
