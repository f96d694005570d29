#pragma once

#include "device/MacroBinding.h"

#include <QPair>
#include <QStringList>

// The key maps input capture works with, loaded together on the main thread and handed to
// the filter thread whole: one map per attached device of another maker that has a view with a
// configuration.xml, the generic keyboard and mouse maps, and the maker's own device ids.
struct KeyMapSet {
    // "VID_046D&PID_C52B" → its map, in the order the HID scan listed the devices.
    QVector<QPair<QString, KeyMap>> deviceMaps;
    KeyMap keyboard;
    KeyMap mouse;
    // The maker's devices seen since start (vendor then product id, as DeviceIdText::sid).
    QStringList vendorIds;

    // The map that applies to a stroke of the device with this hardware ID, null for none:
    // none for "NDDVD" devices; else the first device map whose key the ID contains; none for
    // the maker's devices; else the generic map of the stroke's kind while its flag is set.
    const KeyMap *mapFor(const QString &hardwareId, bool keyboardStroke, bool keyboardFlag, bool mouseFlag) const;
};
