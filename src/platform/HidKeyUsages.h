#pragma once

#include <QtGlobal>

// HID keyboard usages (usage page 7), as the virtual output device's keyboard reports carry
// them, and the modifier byte's bits, as Linux evdev key codes.
namespace HidKeyUsages {

// 0 when the usage names no key.
int evdevFromUsage(quint8 usage);

// The key of modifier bit 0-7 (left Ctrl, Shift, Alt, GUI, then the right ones).
int evdevFromModifierBit(int bit);

} // namespace HidKeyUsages
