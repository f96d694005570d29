#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class ConfStore;
class DeviceManager;
class UpdateCheck;
class updateDlg;

// The update area as the application sees it: starts update checks (each replaces the previous
// one) with the client's identity values, and offers the flash again when a device is found
// waiting in its boot loader. Never more than one update dialog is in use at a time.
class UpdateService : public QObject
{
    Q_OBJECT
public:
    UpdateService(ConfStore &conf, DeviceManager &devices, QObject *parent = nullptr);
    ~UpdateService() override;

    // The window dialogs are centred on.
    void setMainWindow(QWidget *window) { m_mainWindow = window; }

    // A check with the first device's DeviceID and Version and the client version. While the
    // previous check's dialog is open or busy it stays, and is raised instead.
    void startCheck(bool manual);

    UpdateCheck *currentCheck() const { return m_check; }
    updateDlg *recoveryDialog() const { return m_recovery; }

signals:
    // The client must end so that the updater can replace it.
    void closeApp();

public slots:
    // A device waits in its boot loader (an earlier flash did not finish).
    void offerFirmwareRecovery();

private:
    // The dialog currently on screen or at work, if any.
    updateDlg *dialogInUse() const;

    ConfStore &m_conf;
    DeviceManager &m_devices;
    QPointer<QWidget> m_mainWindow;
    UpdateCheck *m_check = nullptr;
    updateDlg *m_recovery = nullptr;
};
