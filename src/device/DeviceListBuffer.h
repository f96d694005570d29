#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// One entry of the device list buffer that the library fills.
struct DeviceListItem {
    QString DeviceID;
    QString Version;
    QString SN;
    QString MASK;
    quint32 vendorId = 0;
    quint32 productId = 0;
    QString DevicePath;
    QString HardwareID;
};

namespace DeviceListBuffer {

// The valid entries of a list buffer. A count above 20, or beyond what the buffer holds, is cut
// to the entries that are there; texts that fill their whole field without a NUL end with it.
QVector<DeviceListItem> parse(const QByteArray &buffer);

} // namespace DeviceListBuffer
