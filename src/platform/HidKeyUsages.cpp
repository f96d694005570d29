/*
 * Maps HID keyboard usages to evdev key codes with two lookup tables. A dense table is indexed
 * directly by usage for 0x00-0x94. An eight-entry modifier table serves both the usages 0xE0-0xE7
 * and the bits of a report's modifier byte.
 */
#include "platform/HidKeyUsages.h"

#include <linux/input-event-codes.h>

namespace {

// Usages 0x00-0x94; 0 where the usage is reserved, an error code or not a key.
const quint16 kKeys[] = {
    0, 0, 0, 0, KEY_A, KEY_B, KEY_C, KEY_D, // 0x00
    KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, // 0x08
    KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, // 0x10
    KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z, KEY_1, KEY_2, // 0x18
    KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9, KEY_0, // 0x20
    KEY_ENTER, KEY_ESC, KEY_BACKSPACE, KEY_TAB, KEY_SPACE, KEY_MINUS, KEY_EQUAL, KEY_LEFTBRACE, // 0x28
    KEY_RIGHTBRACE, KEY_BACKSLASH, KEY_BACKSLASH, KEY_SEMICOLON, KEY_APOSTROPHE, KEY_GRAVE, KEY_COMMA, KEY_DOT, // 0x30
    KEY_SLASH, KEY_CAPSLOCK, KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, // 0x38
    KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11, KEY_F12, KEY_SYSRQ, KEY_SCROLLLOCK, // 0x40
    KEY_PAUSE, KEY_INSERT, KEY_HOME, KEY_PAGEUP, KEY_DELETE, KEY_END, KEY_PAGEDOWN, KEY_RIGHT, // 0x48
    KEY_LEFT, KEY_DOWN, KEY_UP, KEY_NUMLOCK, KEY_KPSLASH, KEY_KPASTERISK, KEY_KPMINUS, KEY_KPPLUS, // 0x50
    KEY_KPENTER, KEY_KP1, KEY_KP2, KEY_KP3, KEY_KP4, KEY_KP5, KEY_KP6, KEY_KP7, // 0x58
    KEY_KP8, KEY_KP9, KEY_KP0, KEY_KPDOT, KEY_102ND, KEY_COMPOSE, KEY_POWER, KEY_KPEQUAL, // 0x60
    KEY_F13, KEY_F14, KEY_F15, KEY_F16, KEY_F17, KEY_F18, KEY_F19, KEY_F20, // 0x68
    KEY_F21, KEY_F22, KEY_F23, KEY_F24, KEY_OPEN, KEY_HELP, KEY_PROPS, KEY_FRONT, // 0x70
    KEY_STOP, KEY_AGAIN, KEY_UNDO, KEY_CUT, KEY_COPY, KEY_PASTE, KEY_FIND, KEY_MUTE, // 0x78
    KEY_VOLUMEUP, KEY_VOLUMEDOWN, 0, 0, 0, KEY_KPCOMMA, 0, KEY_RO, // 0x80
    KEY_KATAKANAHIRAGANA, KEY_YEN, KEY_HENKAN, KEY_MUHENKAN, KEY_KPJPCOMMA, 0, 0, 0, // 0x88
    KEY_HANGEUL, KEY_HANJA, KEY_KATAKANA, KEY_HIRAGANA, KEY_ZENKAKUHANKAKU, // 0x90
};

// The order matches usage 0xE0 onward and modifier bits 0-7 alike, so one index serves both.
const quint16 kModifiers[] = {KEY_LEFTCTRL,  KEY_LEFTSHIFT,  KEY_LEFTALT,  KEY_LEFTMETA,
                              KEY_RIGHTCTRL, KEY_RIGHTSHIFT, KEY_RIGHTALT, KEY_RIGHTMETA};

} // namespace

namespace HidKeyUsages {

int evdevFromUsage(quint8 usage)
{
    // Modifier usages are checked first, since they lie beyond the dense table.
    if (usage >= 0xE0 && usage <= 0xE7)
        return kModifiers[usage - 0xE0];
    // Usages 0x95-0xDF and any above 0xE7 fall outside both tables and give 0. Example: 0x04 gives
    // KEY_A, while 0xA0 gives 0.
    return usage < sizeof(kKeys) / sizeof(kKeys[0]) ? kKeys[usage] : 0;
}

int evdevFromModifierBit(int bit)
{
    // A bit outside 0-7 gives 0, the same as an unknown usage.
    return bit >= 0 && bit < 8 ? kModifiers[bit] : 0;
}

} // namespace HidKeyUsages
