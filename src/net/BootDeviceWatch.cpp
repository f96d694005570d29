/*
 * Signals only when the boot loader goes from absent to present between checks; it must vanish and
 * reappear to signal again.
 */
#include "net/BootDeviceWatch.h"

#include "device/devices_handler.h"
#include "net/FirmwareFlasher.h"

BootDeviceWatch::BootDeviceWatch(const devices_handler &handler, QObject *parent)
    : QObject(parent), m_handler(handler)
{
}

void BootDeviceWatch::check()
{
    const bool present = m_handler.deviceExists(FirmwareFlasher::BootDevice);
    const bool appeared = present && !m_present;
    m_present = present;
    if (appeared)
        emit bootDeviceFound();
}
