/*
 * Derives device ID texts from numeric ids, device interface names and HID paths.
 */
#include "device/DeviceIdText.h"

#include "platform/UsbIds.h"

#include <QRegularExpression>

namespace DeviceIdText {

QString sid(quint32 vendorId, quint32 productId)
{
    return (UsbIds::hex4(vendorId) + UsbIds::hex4(productId)).toUpper();
}

QString fromInterfaceName(const QString &interfaceName)
{
    // The match is case-sensitive and takes up to four alphanumeric characters each. Unlike sid,
    // the result keeps the name's own letter case.
    static const QRegularExpression pattern(QStringLiteral("VID_([a-zA-Z0-9]{0,4})&PID_([a-zA-Z0-9]{0,4})"));
    const QRegularExpressionMatch match = pattern.match(interfaceName);
    return match.hasMatch() ? match.captured(1) + match.captured(2) : QString();
}

void fromHidPath(const QString &path, QString *vendorId, QString *productId)
{
    static const QRegularExpression pattern(QStringLiteral("vid_([a-zA-Z0-9]{0,4})&pid_([a-zA-Z0-9]{0,4})"));
    const QRegularExpressionMatch match = pattern.match(path);
    *vendorId = match.captured(1).toUpper();
    *productId = match.captured(2).toUpper();
}

} // namespace DeviceIdText
