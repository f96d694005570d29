#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class ConfStore;
class DeviceManager;
class HttpRequestWorker;
class updateDlg;

// One update check against the vendor API server: asks "/api/system/upgrade" whether a newer
// client, HTML package or firmware exists and, when the reply offers one, runs the update dialog
// (modal, centred on the main window). A manual check also says when there is nothing new.
class UpdateCheck : public QObject
{
    Q_OBJECT
public:
    UpdateCheck(ConfStore &conf, DeviceManager &devices, QWidget *mainWindow, QObject *parent = nullptr);
    ~UpdateCheck() override;

    // Sends the request; the reply is handled from the event loop.
    void doCheckUpdate(const QString &deviceId, const QString &fwVersion, const QString &clientVersion, bool manual);

    // The dialog this check opened, if any.
    updateDlg *dialog() const { return m_dialog; }

signals:
    // Kept for callers that watch it; nothing in the program sends it.
    void cantFindNewVersion();
    // The reply offers an update (sent before the offer is examined further).
    void FindNewVersion();
    // The client must end so that the updater can replace it.
    void closeApp();

public slots:
    void handle_doCheckUpdate(HttpRequestWorker *worker);
    void on_needupdate();

private:
    // Replaces the dialog held with a new one, centred on the main window.
    updateDlg *newDialog();

    ConfStore &m_conf;
    DeviceManager &m_devices;
    QPointer<QWidget> m_mainWindow;
    HttpRequestWorker *m_worker = nullptr;
    updateDlg *m_dialog = nullptr;
    bool m_manual = false;
};
