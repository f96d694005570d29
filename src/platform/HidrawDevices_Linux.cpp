#include "platform/HidrawDevices.h"

#include "platform/UdevUsb.h"
#include "platform/UsbIds.h"

#include <QFile>
#include <QStringList>

#include <libudev.h>

namespace {

// The owning hid device's "HID_ID=0003:0000046D:0000C52B" (bus:vendor:product).
bool readIds(udev_device *hid, HidrawDevice *device)
{
    const QStringList parts =
        QString::fromLatin1(udev_device_get_property_value(hid, "HID_ID")).split(QLatin1Char(':'));
    return parts.size() == 3 && UsbIds::parsePair(parts.at(1), parts.at(2), &device->vendorId, &device->productId);
}

} // namespace

namespace HidrawDevices {

bool list(QVector<HidrawDevice> *devices)
{
    devices->clear();
    udev *context = udev_new();
    if (!context)
        return false;
    udev_enumerate *enumerate = udev_enumerate_new(context);
    const bool scanned = enumerate && udev_enumerate_add_match_subsystem(enumerate, "hidraw") >= 0
                         && udev_enumerate_scan_devices(enumerate) >= 0;
    udev_list_entry *entry = nullptr;
    udev_list_entry_foreach(entry, scanned ? udev_enumerate_get_list_entry(enumerate) : nullptr)
    {
        udev_device *hidraw = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
        if (!hidraw)
            continue;
        HidrawDevice device;
        device.sysName = QString::fromLatin1(udev_device_get_sysname(hidraw));
        device.deviceNode = QString::fromLatin1(udev_device_get_devnode(hidraw));
        if (udev_device *hid = udev_device_get_parent_with_subsystem_devtype(hidraw, "hid", nullptr)) {
            readIds(hid, &device);
            // A binary attribute: libudev's text value would end at the first zero byte.
            const QString path =
                QString::fromLatin1(udev_device_get_syspath(hid)) + QStringLiteral("/report_descriptor");
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                device.reportDescriptor = file.readAll();
        }
        device.interfaceNumber = UdevUsb::compositeInterfaceNumber(
            udev_device_get_parent_with_subsystem_devtype(hidraw, "usb", "usb_interface"));
        devices->append(device);
        udev_device_unref(hidraw);
    }
    if (enumerate)
        udev_enumerate_unref(enumerate);
    udev_unref(context);
    return scanned;
}

} // namespace HidrawDevices
