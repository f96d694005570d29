/*
 * hex4 pads to at least four lowercase hex digits, so 0x46d gives "046d". parsePair reads both
 * strings as hex and succeeds only if both parse.
 */
#include "platform/UsbIds.h"

namespace UsbIds {

QString hex4(quint32 id)
{
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0'));
}

bool parsePair(const QString &vendor, const QString &product, quint32 *vendorId, quint32 *productId)
{
    bool vendorOk = false;
    bool productOk = false;
    *vendorId = vendor.toUInt(&vendorOk, 16);
    *productId = product.toUInt(&productOk, 16);
    return vendorOk && productOk;
}

} // namespace UsbIds
