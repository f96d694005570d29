/*
 * Picks the key map for one stroke: device maps first, then the maker's own ids, which get no map,
 * then the generic map of the stroke's kind.
 */
#include "device/KeyMapSet.h"

const KeyMap *KeyMapSet::mapFor(const QString &hardwareId, bool keyboardStroke, bool keyboardFlag,
                                bool mouseFlag) const
{
    const QString id = hardwareId.toUpper();
    if (id.contains(QLatin1String("NDDVD")))
        return nullptr;
    for (const auto &deviceMap : deviceMaps) {
        if (id.contains(deviceMap.first))
            return &deviceMap.second;
    }
    for (const QString &vendorId : vendorIds) {
        // The SID's first four characters are the vendor id and its last four the product id:
        // "046DC52B" gives "VID_046D&PID_C52B".
        const QString key = QStringLiteral("VID_") + vendorId.left(4) + QStringLiteral("&PID_") + vendorId.right(4);
        if (id.contains(key))
            return nullptr;
    }
    if (keyboardStroke)
        return keyboardFlag ? &keyboard : nullptr;
    return mouseFlag ? &mouse : nullptr;
}
