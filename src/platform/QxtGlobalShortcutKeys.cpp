/*
 * Translates Qt key combinations into X11 terms for grabbing. keysym() strips the Qt modifier bits
 * and then tries, in order, the keypad (only with the keypad modifier), the function-key range,
 * the table of named keys and finally Latin-1 characters. modifiers() maps four Qt modifiers onto
 * core X bits, and significantModifiers() gives the same four bits so the event filter can mask a
 * key press's state with them.
 */
#include "platform/QxtGlobalShortcutKeys.h"

#include <QChar>
#include <QHash>

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <xcb/xproto.h>

namespace {

// Named keys whose keysyms do not follow from the Qt code. Key_Backtab gives Tab, since Shift
// comes from the modifier mask. Key_Enter is also in the keypad table, so it gives KP_Enter either
// way.
const QHash<int, quint32> &specialKeys()
{
    static const QHash<int, quint32> table = {
        {Qt::Key_Escape, XK_Escape},
        {Qt::Key_Tab, XK_Tab},
        {Qt::Key_Backtab, XK_Tab},
        {Qt::Key_Backspace, XK_BackSpace},
        {Qt::Key_Return, XK_Return},
        {Qt::Key_Enter, XK_KP_Enter},
        {Qt::Key_Insert, XK_Insert},
        {Qt::Key_Delete, XK_Delete},
        {Qt::Key_Pause, XK_Pause},
        {Qt::Key_Print, XK_Print},
        {Qt::Key_SysReq, XK_Sys_Req},
        {Qt::Key_Clear, XK_Clear},
        {Qt::Key_Home, XK_Home},
        {Qt::Key_End, XK_End},
        {Qt::Key_Left, XK_Left},
        {Qt::Key_Up, XK_Up},
        {Qt::Key_Right, XK_Right},
        {Qt::Key_Down, XK_Down},
        {Qt::Key_PageUp, XK_Prior},
        {Qt::Key_PageDown, XK_Next},
        {Qt::Key_CapsLock, XK_Caps_Lock},
        {Qt::Key_NumLock, XK_Num_Lock},
        {Qt::Key_ScrollLock, XK_Scroll_Lock},
        {Qt::Key_Menu, XK_Menu},
        {Qt::Key_Help, XK_Help},
        {Qt::Key_Space, XK_space},
        {Qt::Key_VolumeDown, XF86XK_AudioLowerVolume},
        {Qt::Key_VolumeMute, XF86XK_AudioMute},
        {Qt::Key_VolumeUp, XF86XK_AudioRaiseVolume},
        {Qt::Key_MediaPlay, XF86XK_AudioPlay},
        {Qt::Key_MediaStop, XF86XK_AudioStop},
        {Qt::Key_MediaPrevious, XF86XK_AudioPrev},
        {Qt::Key_MediaNext, XF86XK_AudioNext},
        {Qt::Key_MediaPause, XF86XK_AudioPause},
        {Qt::Key_HomePage, XF86XK_HomePage},
        {Qt::Key_Search, XF86XK_Search},
        {Qt::Key_LaunchMail, XF86XK_Mail},
        {Qt::Key_Calculator, XF86XK_Calculator},
    };
    return table;
}

const QHash<int, quint32> &keypadKeys()
{
    static const QHash<int, quint32> table = {
        {Qt::Key_Asterisk, XK_KP_Multiply}, {Qt::Key_Plus, XK_KP_Add},
        {Qt::Key_Minus, XK_KP_Subtract},    {Qt::Key_Period, XK_KP_Decimal},
        {Qt::Key_Slash, XK_KP_Divide},      {Qt::Key_Equal, XK_KP_Equal},
        {Qt::Key_Enter, XK_KP_Enter},
    };
    return table;
}

// Clearing these bits from a combination leaves the bare Qt key code.
constexpr int kModifierBits = int(Qt::KeyboardModifierMask);

} // namespace

namespace QxtGlobalShortcutKeys {

quint32 keysym(int keyCombination)
{
    const int key = keyCombination & ~kModifierBits;
    // The keypad check comes first: Key_Plus with the keypad modifier gives KP_Add, while without
    // it, it falls through to the Latin-1 plus sign.
    if (keyCombination & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return XK_KP_0 + quint32(key - Qt::Key_0);
        if (keypadKeys().contains(key))
            return keypadKeys().value(key);
    }
    // Function keys are contiguous in both Qt and X, so F5 gives XK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XK_F1 + quint32(key - Qt::Key_F1);
    if (specialKeys().contains(key))
        return specialKeys().value(key);
    // Latin-1 keys: Qt's code is the upper-case character; the keyboard map lists the
    // lower-case keysym first, and both lie on the same key.
    if (key > 0x20 && key <= 0xff)
        return QChar(key).toLower().unicode();
    // Example: Qt::Key_A (0x41) gives 0x61, the keysym of a. Any other key gets 0 here, which
    // makes registration fail.
    return 0;
}

// The keypad and group-switch modifiers are dropped; Ctrl+Alt gives Control | Mod1 = 0x0C.
quint32 modifiers(int keyCombination)
{
    quint32 mask = 0;
    if (keyCombination & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (keyCombination & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (keyCombination & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (keyCombination & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

quint32 significantModifiers()
{
    return XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
}

} // namespace QxtGlobalShortcutKeys
