/*
 * Turns the presses and releases of bound keys into start and stop decisions. It keeps three
 * pieces of state per key code: whether the key is held, whether its macro was started by the
 * current press, and a running toggle press count.
 */
#include "device/BoundKeyTracker.h"

namespace {
constexpr int kToggle = 1;
constexpr int kHold = 2;
} // namespace

BoundKeyTracker::Action BoundKeyTracker::keyDown(quint32 keyCode, const MacroBinding &binding)
{
    if (m_heldKeys.contains(keyCode))
        return Action::None;
    m_heldKeys.insert(keyCode);
    // For playType 1, the first press counts 1 and starts the macro, and the second counts 2 and
    // stops it; a stopping press is not marked active.
    if (binding.playType == kToggle && ++m_pressCounts[keyCode] % 2 == 0)
        return Action::Stop;
    m_activeKeys.insert(keyCode);
    return Action::Start;
}

BoundKeyTracker::Action BoundKeyTracker::keyUp(quint32 keyCode, const MacroBinding &binding)
{
    m_heldKeys.remove(keyCode);
    // A release of a key whose press did not start anything (toggle stops, or unbound repeats)
    // yields None.
    if (!m_activeKeys.remove(keyCode))
        return Action::None;
    return binding.playType == kHold ? Action::Stop : Action::None;
}
