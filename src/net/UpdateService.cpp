/*
 * Keeps at most one update check and one recovery dialog, both built from the same configuration
 * and device manager. startCheck and offerFirmwareRecovery first ask dialogInUse, and while a
 * dialog is visible or busy they act on it instead of replacing it. The check is a child of the
 * service; the recovery dialog has no parent and is deleted by the destructor.
 */
#include "net/UpdateService.h"

#include "common/Log.h"
#include "device/DeviceManager.h"
#include "net/UpdateCheck.h"
#include "net/updateDlg.h"
#include "profiles/ConfStore.h"


namespace {

bool inUse(const updateDlg *dialog)
{
    return dialog && (dialog->isVisible() || dialog->isBusy());
}

} // namespace

UpdateService::UpdateService(ConfStore &conf, DeviceManager &devices, QObject *parent)
    : QObject(parent), m_conf(conf), m_devices(devices)
{
}

UpdateService::~UpdateService()
{
    delete m_recovery;
}

updateDlg *UpdateService::dialogInUse() const
{
    if (m_check && inUse(m_check->dialog()))
        return m_check->dialog();
    return inUse(m_recovery) ? m_recovery : nullptr;
}

void UpdateService::startCheck(bool manual)
{
    // The dialog of the previous check may be running modally below this call, or flashing a
    // device: it is not pulled away from under either.
    if (updateDlg *open = dialogInUse()) {
        VLOG("updatesystem", QStringLiteral("Update Info: an update dialog is already open"));
        open->raise();
        open->activateWindow();
        return;
    }
    // Deleting the previous check deletes its dialog too, which is why an in-use dialog returned
    // above.
    delete m_check;
    m_check = new UpdateCheck(m_conf, m_devices, m_mainWindow, this);
    connect(m_check, &UpdateCheck::closeApp, this, &UpdateService::closeApp);
    const DeviceEntry first = m_devices.firstDevice();
    m_check->doCheckUpdate(first.DeviceID, first.Version, m_conf.getConfValue(QStringLiteral("version")), manual);
}

void UpdateService::offerFirmwareRecovery()
{
    if (updateDlg *open = dialogInUse()) {
        open->bootDeviceReturned();
        return;
    }
    VLOG("updatesystem", QStringLiteral("Update Info: a device waits in its boot loader"));
    // Made once and reused by later recoveries; open() shows it window-modal and returns at once.
    if (!m_recovery) {
        m_recovery = new updateDlg(m_conf, m_devices);
        m_recovery->centreOn(m_mainWindow);
    }
    m_recovery->showFirmwareRecovery();
    m_recovery->open();
}
