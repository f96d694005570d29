#pragma once

#include <QString>

// Device ID texts: the vendor and product ids that key a device.
namespace DeviceIdText {

// Vendor then product id, each upper-case hexadecimal of at least 4 digits: 046DC52B.
QString sid(quint32 vendorId, quint32 productId);

// The two captures of "VID_xxxx&PID_yyyy" in a device interface name, joined as they stand;
// empty when the name carries no such ids.
QString fromInterfaceName(const QString &interfaceName);

// The captures of "vid_xxxx&pid_yyyy" in a HID interface path, upper-cased; both empty when
// the path carries no such ids.
void fromHidPath(const QString &path, QString *vendorId, QString *productId);

} // namespace DeviceIdText
