#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// The hidraw nodes udev knows, with what the HID enumeration and the access check need of each.
struct HidrawDevice {
    QString sysName;    // "hidraw2"
    QString deviceNode; // "/dev/hidraw2"
    quint32 vendorId = 0;
    quint32 productId = 0;
    int interfaceNumber = -1; // the USB interface of a device that has several; else -1
    QByteArray reportDescriptor;
};

namespace HidrawDevices {

// False when udev's device list cannot be read.
bool list(QVector<HidrawDevice> *devices);

} // namespace HidrawDevices
