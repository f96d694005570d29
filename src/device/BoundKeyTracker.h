#pragma once

#include "device/MacroBinding.h"

#include <QSet>

// What the presses and releases of bound keys do to their macros. A press starts the key's
// macro; with playType 1 every second press stops it instead, and with playType 2 the release
// stops it. A key already down (auto-repeat) does nothing until it is released, so holding a
// key neither starts its macro again nor counts as another toggle press.
class BoundKeyTracker
{
public:
    enum class Action { None, Start, Stop };

    Action keyDown(quint32 keyCode, const MacroBinding &binding);
    Action keyUp(quint32 keyCode, const MacroBinding &binding);

private:
    QHash<quint32, int> m_pressCounts;
    QSet<quint32> m_heldKeys;
    QSet<quint32> m_activeKeys; // started their macro and still down
};
