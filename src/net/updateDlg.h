#pragma once

#include "net/FirmwareFlasher.h"

#include <QDialog>
#include <QHash>
#include <QJsonObject>
#include <QPair>
#include <QPoint>
#include <QSet>
#include <QStringList>

class ConfStore;
class DeviceManager;
class HtmlPackageInstaller;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class PsUpdateDownloader;

// The update dialog: offers the update, downloads every item of the server's deployment list at
// the same time (client, html, firmware) with one shared progress bar, and installs each as its
// package is unpacked: the HTML package over the page files, the firmware into the device, the
// client through the updater after the program has ended. Also the place where a device left in
// its boot loader by an unfinished flash can be flashed again.
class updateDlg : public QDialog
{
    Q_OBJECT
public:
    updateDlg(ConfStore &conf, DeviceManager &devices, QWidget *parent = nullptr);
    ~updateDlg() override;

    // Puts the dialog's centre on the window's centre (its size unchanged).
    void centreOn(const QWidget *window);

    // The information step: the split "deployment" list and the reply's "ret" object.
    void setInformation(const QStringList &deployment, const QJsonObject &ret);
    // The page that says the installed versions are the newest.
    void showInfoPage();
    // A device waits in its boot loader: says so and offers the flash again.
    void showFirmwareRecovery();
    // A boot loader showed up again while this dialog offers the flash again.
    void bootDeviceReturned();

    // Flashing or installing: the dialog then stays open and cannot be closed.
    bool isBusy() const;

    // Limits for the dialog's downloads and flash (tests shorten them).
    void setDownloadStallTimeout(int milliseconds) { m_stallTimeoutMs = milliseconds; }
    void setFirmwareTiming(const FirmwareFlasher::Timing &timing);
    // Replaces the Retry/Cancel message box of the HTML installation.
    void setHtmlRetryPrompt(std::function<bool(const QString &)> prompt);
    // Replaces the question asked before a firmware older than the device's is flashed; it is
    // given the package's and the device's versions and answers whether to flash anyway.
    using DowngradePrompt = std::function<bool(const QString &offered, const QString &installed)>;
    void setFirmwareDowngradePrompt(DowngradePrompt prompt) { m_downgradePrompt = std::move(prompt); }

signals:
    void needupdate();

public slots:
    void on_btn_closeSetuper_clicked();
    void on_uninstallButton_clicekd();
    void on_pb_ok_clicked();
    void on_finishPart(qint64 part, qint64 total);
    void on_downLoadFaild();
    void updateNow();
    void on_clientPackageDownLoadFinished(QString version);
    void on_htmlPackageDownLoadFinished(QString version);
    void on_firmPackageDownLoadFinished(QString version);
    void on_retryButton_clicked();

public:
    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The frameless dialog is dragged by any point no control covers.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildPages();
    void startDownload(const QString &url, const QString &kind);
    void downloadEnded(const QObject *key);
    void showProgress(const QObject *key, qint64 part, qint64 total);
    // Why the package was refused (PsUpdateDownloader::Refusal).
    void showRefusal(int refusal);
    void showInstallText(const QString &text);
    void onHtmlInstalled(bool installed);
    void onFlashFinished(FirmwareFlasher::Outcome outcome);
    // Something further the user should read or answer is on screen.
    bool holdsResult() const;
    // Whether a firmware of `offered` may go into the device: asks first when it is older.
    bool firmwareVersionAccepted(const QString &offered);

    ConfStore &m_conf;
    DeviceManager &m_devices;

    QStackedWidget *stack = nullptr;
    QWidget *pageFirst = nullptr;
    QWidget *pageThird = nullptr;
    QWidget *pageInfo = nullptr;
    QLabel *lb_text = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *uninstallButton = nullptr;
    QLabel *lb_logo = nullptr;
    QLabel *lb_install = nullptr;
    QProgressBar *pb_install = nullptr;
    QPushButton *retryButton = nullptr;
    QLabel *lb_info = nullptr;
    QPushButton *pb_ok = nullptr;
    QPushButton *btn_closeSetuper = nullptr;

    QJsonObject ret;
    QStringList deployment;
    PsUpdateDownloader *downloader = nullptr;

    FirmwareFlasher *m_flasher = nullptr;
    HtmlPackageInstaller *m_htmlInstaller = nullptr;
    // Progress of each running download (key: the downloader, or none when driven directly).
    QHash<const QObject *, QPair<qint64, qint64>> m_parts;
    // Downloads whose package was refused: their failure already has its own text.
    QSet<const QObject *> m_refused;
    DowngradePrompt m_downgradePrompt;
    QString m_htmlVersion;
    int m_runningDownloads = 0;
    bool m_firmwareResultShown = false;
    bool m_restartOffered = false;
    int m_stallTimeoutMs = 0;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
