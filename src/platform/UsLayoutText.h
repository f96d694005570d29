#pragma once

#include <QChar>
#include <QtGlobal>

// Characters as keys of the US keyboard layout: the HID usage and whether Shift is needed.
// Backends that cannot ask the system for a character's key type text this way.
namespace UsLayoutText {

// False for characters the layout has no key for.
bool keyFor(QChar character, quint8 *usage, bool *shift);

} // namespace UsLayoutText
