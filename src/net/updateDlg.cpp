/*
 * Runs one update from offer to result in a frameless, fixed-size dialog whose stack holds the
 * offer page, a progress page and an information page. The update button starts a
 * PsUpdateDownloader for each kind named in deployment that has a URL in ret. All of them feed one
 * progress bar, and each finished package goes to its kind's slot: client offers a restart, html
 * runs the HtmlPackageInstaller, and firmware passes the downgrade check before FirmwareFlasher
 * writes it. Downloads are tracked by the pointer taken at start. While the flasher or installer
 * runs, isBusy keeps the dialog open.
 */
#include "net/updateDlg.h"

#include "common/GlobalState.h"
#include "common/Log.h"
#include "device/DeviceManager.h"
#include "device/devices_handler.h"
#include "net/ClientUpdate.h"
#include "net/FirmwareImage.h"
#include "net/HtmlPackageInstaller.h"
#include "net/InstalledVersions.h"
#include "net/PsUpdateDownloader.h"
#include "net/UpdateDownload.h"
#include "package/PackageVersion.h"

#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

namespace {

const char *const kSource = "updatesystem";

// Turns the UTF-8 literals used for labels and status texts into QStrings.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Sets the object name, which the style sheet's #name selectors match, and the fixed geometry. It
// hands the widget back so that creating, naming and placing it fit in one assignment.
template <typename Widget>
Widget *named(Widget *widget, const char *name, const QRect &geometry)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// Every rule is scoped under #updateDlg, the dialog's object name, so only this dialog's widgets
// take it; the cancel and close buttons get their own backgrounds through their object names.
const char kStyle[] = R"(
#updateDlg QLabel { color: #e2e8f0; font-size: 16px; }
#updateDlg QPushButton { color: #e2e8f0; background: #2b6cb0; border: none; border-radius: 4px; font-size: 14px; }
#updateDlg QPushButton:hover { background: #3182ce; }
#updateDlg QPushButton#cancelButton { background: #4a5568; }
#updateDlg QPushButton#btn_closeSetuper { background: transparent; }
#updateDlg QProgressBar { border: 1px solid #4a5568; border-radius: 3px; background: #1b1d22; color: #e2e8f0; text-align: center; }
#updateDlg QProgressBar::chunk { background: #2b6cb0; }
)";

// The device keeps its firmware unless the user agrees to an older one.
bool askBeforeDowngrade(QWidget *parent, const QString &offered, const QString &installed)
{
    // Custom buttons replace the standard ones; only a click on the accepting button returns true,
    // so closing the box or choosing cancel keeps the firmware.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Velmora Update"),
                    // "The firmware of this update (%1) is older than the device's (%2). Update anyway?"
                    text("此次更新的固件版本（%1）低于设备当前的固件版本（%2），仍要更新吗？").arg(offered, installed),
                    QMessageBox::NoButton, parent);
    QPushButton *anyway = box.addButton(text("仍要更新"), QMessageBox::AcceptRole);
    // Cancel is the default button, so pressing Enter refuses the downgrade.
    box.setDefaultButton(box.addButton(text("取消"), QMessageBox::RejectRole));
    box.exec();
    return box.clickedButton() == anyway;
}

} // namespace

// Both helpers are children of the dialog and end with it; the flasher works through the device
// manager's handler.
updateDlg::updateDlg(ConfStore &conf, DeviceManager &devices, QWidget *parent)
    : QDialog(parent), m_conf(conf), m_devices(devices),
      m_flasher(new FirmwareFlasher(*devices.handler(), this)), m_htmlInstaller(new HtmlPackageInstaller(this))
{
    setObjectName(QStringLiteral("updateDlg"));
    setWindowTitle(QStringLiteral("Velmora Update"));
    // With no frame there is no title bar: paintEvent draws the background and the mouse handlers
    // let the dialog be dragged.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowIcon(QIcon(QStringLiteral(":/velmora/icon.png")));
    // Fixed so that the absolute geometries below stay in place, such as the close button at x 562
    // in a 600-wide dialog.
    setFixedSize(600, 380);
    setStyleSheet(QString::fromLatin1(kStyle));

    btn_closeSetuper = named(new QPushButton(this), "btn_closeSetuper", QRect(562, 20, 18, 18));
    btn_closeSetuper->setIcon(QIcon(QStringLiteral(":/image/btn_close")));
    btn_closeSetuper->setIconSize(QSize(18, 18));
    connect(btn_closeSetuper, &QPushButton::clicked, this, &updateDlg::on_btn_closeSetuper_clicked);
    buildPages();

    connect(m_flasher, &FirmwareFlasher::statusChanged, this, &updateDlg::showInstallText);
    // Flasher progress goes straight to the bar, outside the download sum kept by showProgress.
    connect(m_flasher, &FirmwareFlasher::progressChanged, pb_install, &QProgressBar::setValue);
    connect(m_flasher, &FirmwareFlasher::finished, this, &updateDlg::onFlashFinished);
    connect(m_htmlInstaller, &HtmlPackageInstaller::finished, this, &updateDlg::onHtmlInstalled);
    // Kept in a member so that firmwareVersionAccepted only calls the prompt; by default it is the
    // message box above, parented to this dialog.
    m_downgradePrompt = [this](const QString &offered, const QString &installed) {
        return askBeforeDowngrade(this, offered, installed);
    };
}

updateDlg::~updateDlg() = default;

void updateDlg::buildPages()
{
    // Starts 60 pixels down, leaving the top band to the close button.
    stack = named(new QStackedWidget(this), "stack", QRect(10, 60, 580, 310));

    // Pages start without a parent; addWidget below puts them into the stack.
    pageFirst = new QWidget;
    pageFirst->setObjectName(QStringLiteral("pageFirst"));
    lb_text = named(new QLabel(text("   发现新版本，是否更新？"), pageFirst), "lb_text", QRect(30, 70, 520, 40));
    cancelButton = named(new QPushButton(text("取消"), pageFirst), "cancelButton", QRect(300, 220, 110, 36));
    uninstallButton = named(new QPushButton(text("更新"), pageFirst), "uninstallButton", QRect(430, 220, 110, 36));
    connect(cancelButton, &QPushButton::clicked, this, &updateDlg::on_btn_closeSetuper_clicked);
    connect(uninstallButton, &QPushButton::clicked, this, &updateDlg::on_uninstallButton_clicekd);

    pageThird = new QWidget;
    pageThird->setObjectName(QStringLiteral("pageThird"));
    lb_logo = named(new QLabel(pageThird), "lb_logo", QRect(30, 0, 200, 48));
    lb_logo->setPixmap(QPixmap(QStringLiteral(":/image/logo")));
    lb_install = named(new QLabel(text("正在下载资源包。。。"), pageThird), "lb_install", QRect(30, 90, 520, 60));
    lb_install->setWordWrap(true);
    pb_install = named(new QProgressBar(pageThird), "pb_install", QRect(30, 160, 520, 20));
    // 0 to 100 holds the percentage showProgress computes; the flasher's progress values are set
    // on the same bar.
    pb_install->setRange(0, 100);
    pb_install->setValue(0);
    // "Update again": offered when a flash did not end and the image is still there.
    retryButton = named(new QPushButton(text("重新更新"), pageThird), "retryButton", QRect(430, 220, 110, 36));
    retryButton->hide();
    connect(retryButton, &QPushButton::clicked, this, &updateDlg::on_retryButton_clicked);

    pageInfo = new QWidget;
    pageInfo->setObjectName(QStringLiteral("pageInfo"));
    lb_info = named(new QLabel(text("   当前版本为最新版本"), pageInfo), "lb_info", QRect(30, 70, 520, 40));
    pb_ok = named(new QPushButton(text("确定"), pageInfo), "pb_ok", QRect(430, 220, 110, 36));
    connect(pb_ok, &QPushButton::clicked, this, &updateDlg::on_pb_ok_clicked);

    // The first page added becomes the current one, so a new dialog opens on the offer.
    stack->addWidget(pageFirst);
    stack->addWidget(pageThird);
    stack->addWidget(pageInfo);
}

void updateDlg::centreOn(const QWidget *window)
{
    // Centre on centre: for a window centred at (800, 450), this 600 by 380 dialog moves to (500,
    // 260). A null window leaves the position unchanged.
    if (window)
        move(window->geometry().center() - QPoint(width() / 2, height() / 2));
}

void updateDlg::setInformation(const QStringList &items, const QJsonObject &reply)
{
    // Kept until the update button is pressed: deployment picks the kinds to fetch, and ret holds
    // their URLs.
    deployment = items;
    ret = reply;
}

void updateDlg::showInfoPage()
{
    stack->setCurrentWidget(pageInfo);
}

void updateDlg::showFirmwareRecovery()
{
    stack->setCurrentWidget(pageThird);
    pb_install->setValue(0);
    // Retry is offered only while the firmware image from an earlier download is still on disk.
    if (QFileInfo::exists(FirmwareImage::readyPath())) {
        // "A device is waiting in its update mode (the last update did not finish). Update it again?"
        showInstallText(text("检测到设备停留在固件更新模式（上次更新没有完成），是否重新更新？"));
        retryButton->show();
    } else {
        // "A device is waiting in its update mode, but no firmware file is left: check for updates again."
        showInstallText(text("检测到设备停留在固件更新模式，但没有可用的固件文件，请重新检查更新"));
        retryButton->hide();
    }
}

void updateDlg::bootDeviceReturned()
{
    // Only an idle dialog that offers retry changes its text; otherwise the text is left as it is.
    if (isBusy() || !retryButton->isVisible())
        return;
    // "The device is connected again: it can be updated again."
    showInstallText(text("设备已重新连接，可以重新更新"));
}

void updateDlg::setFirmwareTiming(const FirmwareFlasher::Timing &timing)
{
    m_flasher->setTiming(timing);
}

void updateDlg::setHtmlRetryPrompt(std::function<bool(const QString &)> prompt)
{
    m_htmlInstaller->setRetryPrompt(std::move(prompt));
}

bool updateDlg::isBusy() const
{
    return m_flasher->isRunning() || m_htmlInstaller->isRunning();
}

// Escape, the close button, cancel and OK all end here.
void updateDlg::reject()
{
    // Closing while the device is flashed would hide "do not unplug" and the result.
    if (isBusy())
        return;
    QDialog::reject();
}

void updateDlg::on_btn_closeSetuper_clicked()
{
    reject();
}

void updateDlg::on_pb_ok_clicked()
{
    reject();
}

void updateDlg::showInstallText(const QString &status)
{
    lb_install->setText(status);
    // Every status shown is also logged under the update category.
    VLOG(kSource, QStringLiteral("Update Info: %1").arg(status));
}

void updateDlg::on_uninstallButton_clicekd()
{
    stack->setCurrentWidget(pageThird);
    lb_install->setVisible(true);
    const QString firmwarePackage = ret.value(QStringLiteral("firmwarePackage")).toString();
    const QString clientPackage = ret.value(QStringLiteral("clientPackage")).toString();
    const QString devicePackage = ret.value(QStringLiteral("devicePackage")).toString();
    const struct {
        const char *kind;
        QString url;
        const char *missing;
    } items[] = {
        {"client", clientPackage, "can't find clientPackage url"},
        {"html", devicePackage, "can't find devicePackage url"},
        {"firmware", firmwarePackage, "can't find firmwarePackage url"},
    };
    // The order is client, html, firmware. A kind not listed exactly in deployment is skipped, and
    // one without a URL is only logged, so deployment ["firmware"] starts a single download.
    for (const auto &item : items) {
        if (!deployment.contains(QLatin1String(item.kind)))
            continue;
        if (item.url.isEmpty())
            VLOG(kSource, QLatin1String(item.missing));
        else
            startDownload(item.url, QLatin1String(item.kind));
    }
}

void updateDlg::startDownload(const QString &url, const QString &kind)
{
    // downloader holds only the latest download; earlier ones live on through their connections.
    // The installed version of this kind lets the downloader refuse a package that is not newer.
    downloader = UpdateDownload::create(this, url, kind, m_stallTimeoutMs, InstalledVersions::of(m_conf, kind));
    // The downloader may be gone before its last signals are handled here (sender() is then
    // null): each download is known by the pointer taken now, which is never followed.
    const QObject *key = downloader;
    // Counted down before the kind's own slot runs (connected first, so called first).
    connect(downloader, &PsUpdateDownloader::unpressFinished, this, [this, key] { downloadEnded(key); });
    connect(downloader, &RangedDownloader::downLoadFailed, this, [this, key] {
        downloadEnded(key);
        // A refused package has said why already.
        if (!m_refused.remove(key))
            on_downLoadFaild();
    });
    connect(downloader, &RangedDownloader::finishPart, this,
            [this, key](qint64 part, qint64 total) { showProgress(key, part, total); });
    connect(downloader, &PsUpdateDownloader::packageRefused, this, [this, key](int refusal) {
        m_refused.insert(key);
        showRefusal(refusal);
    });
    // Any kind other than client or html is handled as firmware.
    if (kind == QLatin1String("client"))
        connect(downloader, &PsUpdateDownloader::unpressFinished, this, &updateDlg::on_clientPackageDownLoadFinished);
    else if (kind == QLatin1String("html"))
        connect(downloader, &PsUpdateDownloader::unpressFinished, this, &updateDlg::on_htmlPackageDownLoadFinished);
    else
        connect(downloader, &PsUpdateDownloader::unpressFinished, this, &updateDlg::on_firmPackageDownLoadFinished);
    // Counted before the thread starts, so downloadEnded can only come after it.
    ++m_runningDownloads;
    UpdateDownload::start(downloader);
}

void updateDlg::downloadEnded(const QObject *key)
{
    // Dropping the entry takes this download out of the bar's totals from the next update on.
    m_parts.remove(key);
    // Clamped so that a stray end signal cannot push the count below zero.
    m_runningDownloads = qMax(0, m_runningDownloads - 1);
}

void updateDlg::on_finishPart(qint64 part, qint64 total)
{
    // Uses the sender as the key, in the same way the lambdas in startDownload use the pointer
    // they captured.
    showProgress(sender(), part, total);
}

void updateDlg::showProgress(const QObject *key, qint64 part, qint64 total)
{
    // An unknown total is left out, which also keeps the sum of totals above zero for the division
    // below.
    if (total <= 0)
        return;
    // The downloads share one bar: it shows what has arrived of all of them together.
    m_parts.insert(key, {part, total});
    qint64 got = 0;
    qint64 all = 0;
    for (const QPair<qint64, qint64> &progress : qAsConst(m_parts)) {
        got += progress.first;
        all += progress.second;
    }
    // For a client download at 50 of 100 bytes and firmware at 0 of 300, got is 50 and all is 400,
    // so the bar shows 50 * 100 / 400 = 12.
    pb_install->setValue(static_cast<int>(got * 100 / all));
}

void updateDlg::on_downLoadFaild()
{
    showInstallText(text("下载失败请检查网络是否异常"));
}

void updateDlg::showRefusal(int refusal)
{
    // Any refusal other than NotNewerRefused is reported as a signature failure.
    if (refusal == PsUpdateDownloader::NotNewerRefused)
        // "The update package is not newer than the installed version: it was not installed."
        showInstallText(text("更新包的版本不高于已安装的版本，已拒绝安装"));
    else
        // "The update package's signature is missing or invalid: it was not installed."
        showInstallText(text("更新包签名无效，已拒绝安装"));
}

void updateDlg::updateNow()
{
    // UpdateCheck passes this on as closeApp.
    emit needupdate();
}

void updateDlg::on_clientPackageDownLoadFinished(QString version)
{
    // Without a ready updater the restart is not offered, and the page shows the failure text.
    if (!ClientUpdate::checkReadyUpdater()) {
        showInstallText(text("更新失败"));
        return;
    }
    lb_text->setText(text("下载完成，是否重启客户端完成更新"));
    uninstallButton->setText(text("立即重启"));
    // Drops the button's old connection to on_uninstallButton_clicekd, so a click now only
    // restarts.
    disconnect(uninstallButton, nullptr, this, nullptr);
    connect(uninstallButton, &QPushButton::clicked, this, &updateDlg::updateNow);
    stack->setCurrentWidget(pageFirst);
    // Makes holdsResult true, which keeps the dialog open after an HTML install and brings the
    // offer page back after a firmware flash.
    m_restartOffered = true;
    VLOG(kSource, QStringLiteral("Update Info: client %1 is ready, restart offered").arg(version));
    GlobalState::setUpdateReady(true);
    ClientUpdate::recordVersion(m_conf, version);
}

void updateDlg::on_htmlPackageDownLoadFinished(QString version)
{
    // Kept until the installer reports, since its finished signal carries only success.
    m_htmlVersion = version;
    m_htmlInstaller->start();
}

void updateDlg::onHtmlInstalled(bool installed)
{
    if (!installed) {
        showInstallText(text("更新失败"));
        return;
    }
    InstalledVersions::recordHtml(m_conf, m_htmlVersion);
    // m_runningDownloads counts the other items still downloading; holdsResult covers a restart
    // offer, a firmware result or work still running.
    if (m_runningDownloads > 0 || holdsResult()) {
        // Another item of this update is still on its way, or its result is on screen: the
        // dialog stays so that the user sees it.
        if (stack->currentWidget() == pageThird && !m_firmwareResultShown && !isBusy())
            showInstallText(text("更新完成"));
        return;
    }
    showInstallText(text("更新完成"));
    // Only a lone HTML update with nothing else to keep on screen closes the dialog here; accept()
    // is not held back by the busy check in reject().
    accept();
}

bool updateDlg::holdsResult() const
{
    return m_restartOffered || m_firmwareResultShown || isBusy();
}

bool updateDlg::firmwareVersionAccepted(const QString &offered)
{
    // The offered version is compared with the first device's; only one that
    // PackageVersion::isOlder judges older leads to the prompt.
    const QString installed = m_devices.firstDevice().Version;
    if (!PackageVersion::isOlder(offered, installed))
        return true;
    VLOG(kSource, QStringLiteral("Update Info: firmware %1 is older than the device's %2, asking").arg(offered, installed));
    if (m_downgradePrompt(offered, installed))
        return true;
    // Marked as a shown result, so an HTML install that ends later neither overwrites this text
    // nor closes the dialog.
    m_firmwareResultShown = true;
    // "The older firmware was not installed; the device is unchanged."
    showInstallText(text("已取消安装较旧的固件，设备未作改动"));
    return false;
}

void updateDlg::on_firmPackageDownLoadFinished(QString version)
{
    // A dialog closed while the package downloaded comes back: the user must see this.
    stack->setCurrentWidget(pageThird);
    // show() rather than exec(): the slot returns while the flash runs.
    if (!isVisible())
        show();
    if (!firmwareVersionAccepted(version))
        return;
    showInstallText(text("正在更新固件，请勿插拔鼠标"));
    // Cleared for the new flash; onFlashFinished sets it again.
    m_firmwareResultShown = false;
    retryButton->hide();
    // The close button stays off until onFlashFinished; reject() also refuses while busy.
    btn_closeSetuper->setEnabled(false);
    // Flashes the first device, found by its HardwareID, from the image downloaded to readyPath.
    m_flasher->flash(m_devices.firstDevice().HardwareID, FirmwareImage::readyPath());
}

void updateDlg::on_retryButton_clicked()
{
    // A click while a flash or install runs is ignored.
    if (isBusy())
        return;
    retryButton->hide();
    btn_closeSetuper->setEnabled(false);
    m_firmwareResultShown = false;
    showInstallText(text("正在更新固件，请勿插拔鼠标"));
    // A device already in its boot loader is resumed there; otherwise the flash starts from the
    // device in its normal state.
    if (m_devices.handler()->deviceExists(FirmwareFlasher::BootDevice))
        m_flasher->resume(FirmwareImage::readyPath());
    else
        m_flasher->flash(m_devices.firstDevice().HardwareID, FirmwareImage::readyPath());
}

void updateDlg::onFlashFinished(FirmwareFlasher::Outcome outcome)
{
    btn_closeSetuper->setEnabled(true);
    m_firmwareResultShown = true;
    // Retry is offered after a failure other than a bad image, and only while the image file
    // exists; Flashed and BadImage hide the button whatever is on disk.
    const bool canRetry = outcome != FirmwareFlasher::Flashed && outcome != FirmwareFlasher::BadImage
                          && QFileInfo::exists(FirmwareImage::readyPath());
    retryButton->setVisible(canRetry);
    // A client update waiting for its restart comes back into view once the device is done.
    if (outcome == FirmwareFlasher::Flashed && m_restartOffered)
        stack->setCurrentWidget(pageFirst);
}

void updateDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Loaded on each paint and stretched over the whole dialog, whose background is translucent.
    painter.drawPixmap(rect(), QPixmap(QStringLiteral(":/image/background")));
}

void updateDlg::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // Keeps where the cursor grabbed the dialog: pressing at (700, 300) with the top-left at
        // (500, 260) stores (200, 40), and moving to (750, 320) then places the dialog at (550,
        // 280).
        m_dragOffset = event->globalPos() - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void updateDlg::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPos() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void updateDlg::mouseReleaseEvent(QMouseEvent *event)
{
    // Ends the drag, so later moves do not shift the dialog until the next left press.
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
