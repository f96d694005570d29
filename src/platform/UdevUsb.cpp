/*
 * Walks from a USB interface to its parent usb_device and returns the interface number only when
 * that device reports at least two interfaces; a null interface, a missing parent or unparsable
 * attributes give -1.
 */
#include "platform/UdevUsb.h"

#include <QByteArray>

#include <libudev.h>

namespace UdevUsb {

int compositeInterfaceNumber(udev_device *usbInterface)
{
    udev_device *usb = usbInterface ? udev_device_get_parent_with_subsystem_devtype(usbInterface, "usb", "usb_device")
                                    : nullptr;
    if (!usb)
        return -1;
    bool ok = false;
    const int interfaces = QByteArray(udev_device_get_sysattr_value(usb, "bNumInterfaces")).trimmed().toInt(&ok);
    if (!ok || interfaces < 2)
        return -1;
    // The number is read as hex: "0a" gives 10.
    const int number = QByteArray(udev_device_get_sysattr_value(usbInterface, "bInterfaceNumber")).toInt(&ok, 16);
    return ok ? number : -1;
}

} // namespace UdevUsb
