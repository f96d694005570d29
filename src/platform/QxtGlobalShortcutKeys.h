#pragma once

#include <QtGlobal>

// Qt's key codes and modifiers in X11 terms, for the global shortcut's key grabs.
namespace QxtGlobalShortcutKeys {

// The X keysym of the key in a Qt key combination (modifiers ignored, except that the keypad
// modifier picks the keypad's digits and operators); 0 for a key without one.
quint32 keysym(int keyCombination);

// The X modifier mask (Shift, Control, Mod1 for Alt, Mod4 for Meta) of a Qt key combination.
quint32 modifiers(int keyCombination);

// The X modifier bits that global shortcuts compare; lock bits and the like are left out.
quint32 significantModifiers();

} // namespace QxtGlobalShortcutKeys
