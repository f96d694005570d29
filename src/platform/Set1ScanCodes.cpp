/*
 * Converts evdev key codes to set-1 make codes in two steps: codes 1 to 88 pass through unchanged
 * with no E0 prefix, and any other code is searched linearly in kRows. knownEvdevCodes()
 * enumerates the same two sources, so it lists exactly the codes that fromEvdev() accepts.
 */
#include "platform/Set1ScanCodes.h"

#include <QVector>

#include <algorithm>

#include <linux/input-event-codes.h>

namespace {

// One table entry: the evdev code, the make code to send, and whether the E0 prefix comes before
// it.
struct Row {
    int evdev;
    quint16 makeCode;
    bool e0;
};

// Keys beyond the first 88, whose set-1 codes differ from their evdev codes.
const Row kRows[] = {
    {KEY_RO, 0x73, false},
    {KEY_KATAKANA, 0x78, false},
    {KEY_HIRAGANA, 0x77, false},
    {KEY_HENKAN, 0x79, false},
    {KEY_KATAKANAHIRAGANA, 0x70, false},
    {KEY_MUHENKAN, 0x7B, false},
    {KEY_KPJPCOMMA, 0x5C, false},
    {KEY_KPENTER, 0x1C, true},
    {KEY_RIGHTCTRL, 0x1D, true},
    {KEY_KPSLASH, 0x35, true},
    {KEY_SYSRQ, 0x37, true},
    {KEY_RIGHTALT, 0x38, true},
    {KEY_HOME, 0x47, true},
    {KEY_UP, 0x48, true},
    {KEY_PAGEUP, 0x49, true},
    {KEY_LEFT, 0x4B, true},
    {KEY_RIGHT, 0x4D, true},
    {KEY_END, 0x4F, true},
    {KEY_DOWN, 0x50, true},
    {KEY_PAGEDOWN, 0x51, true},
    {KEY_INSERT, 0x52, true},
    {KEY_DELETE, 0x53, true},
    {KEY_MUTE, 0x20, true},
    {KEY_VOLUMEDOWN, 0x2E, true},
    {KEY_VOLUMEUP, 0x30, true},
    {KEY_POWER, 0x5E, true},
    {KEY_KPEQUAL, 0x59, false},
    {KEY_KPCOMMA, 0x7E, false},
    {KEY_YEN, 0x7D, false},
    {KEY_LEFTMETA, 0x5B, true},
    {KEY_RIGHTMETA, 0x5C, true},
    {KEY_COMPOSE, 0x5D, true},
    {KEY_STOP, 0x68, true},
    {KEY_CALC, 0x21, true},
    {KEY_SLEEP, 0x5F, true},
    {KEY_WAKEUP, 0x63, true},
    {KEY_MAIL, 0x6C, true},
    {KEY_BOOKMARKS, 0x66, true},
    {KEY_COMPUTER, 0x6B, true},
    {KEY_BACK, 0x6A, true},
    {KEY_FORWARD, 0x69, true},
    {KEY_NEXTSONG, 0x19, true},
    {KEY_PLAYPAUSE, 0x22, true},
    {KEY_PREVIOUSSONG, 0x10, true},
    {KEY_STOPCD, 0x24, true},
    {KEY_HOMEPAGE, 0x32, true},
    {KEY_REFRESH, 0x67, true},
    {KEY_F13, 0x64, false},
    {KEY_F14, 0x65, false},
    {KEY_F15, 0x66, false},
    {KEY_F16, 0x67, false},
    {KEY_F17, 0x68, false},
    {KEY_F18, 0x69, false},
    {KEY_F19, 0x6A, false},
    {KEY_F20, 0x6B, false},
    {KEY_F21, 0x6C, false},
    {KEY_F22, 0x6D, false},
    {KEY_F23, 0x6E, false},
    {KEY_F24, 0x76, false},
    {KEY_SEARCH, 0x65, true},
    {KEY_MEDIA, 0x6D, true},
};

constexpr int kLastIdentityCode = 88; // KEY_F12

} // namespace

namespace Set1ScanCodes {

bool fromEvdev(int evdevCode, Code *code)
{
    // Example: KEY_ESC (1) gives {0x01, false}, while KEY_UP lies above 88 and comes from the
    // table as {0x48, true}.
    if (evdevCode >= 1 && evdevCode <= kLastIdentityCode) {
        *code = {static_cast<quint16>(evdevCode), false};
        return true;
    }
    // Code 0, negative codes and codes missing from the table return false and leave *code
    // unchanged.
    for (const Row &row : kRows) {
        if (row.evdev == evdevCode) {
            *code = {row.makeCode, row.e0};
            return true;
        }
    }
    return false;
}

QVector<int> knownEvdevCodes()
{
    QVector<int> codes;
    for (int code = 1; code <= kLastIdentityCode; ++code)
        codes.append(code);
    for (const Row &row : kRows)
        codes.append(row.evdev);
    // The table is not in evdev order, so sorting is what makes the list ascending; it holds 88
    // identity codes plus one per table row.
    std::sort(codes.begin(), codes.end());
    return codes;
}

} // namespace Set1ScanCodes
