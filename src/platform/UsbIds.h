#pragma once

#include <QString>

// USB vendor and product ids as the system's texts carry them.
namespace UsbIds {

// At least four lower-case hexadecimal digits: 0x46d -> "046d".
QString hex4(quint32 id);

// Two hexadecimal texts ("46d", "0000C52B") read as ids; false when either is not a number.
bool parsePair(const QString &vendor, const QString &product, quint32 *vendorId, quint32 *productId);

} // namespace UsbIds
