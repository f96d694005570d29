/*
 * Plays decoded reports as XTest key, button and motion events on a display connection the device
 * owns, and types text key symbol by key symbol. Keys use evdev codes plus 8, and wheel steps
 * become clicks of buttons 4 and 5. A character that no key carries is typed through a spare key
 * code, which is mapped to it for one keystroke and cleared afterwards. A mutex keeps writeReport
 * and postText from using the connection at the same time.
 */
#include "platform/OutputDevice_XTest.h"

#include "common/LogCategories.h"

#include <QThread>
#include <QVector>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cerrno>
#include <linux/input-event-codes.h>

namespace {

using Action = HidReportDecoder::Action;

// Example: KEY_A, evdev code 30, is X key code 38.
constexpr int kEvdevToX = 8;
// How long a borrowed key code keeps its symbol after the keystroke.
constexpr unsigned long kBorrowedKeyMs = 50;

// Evdev buttons in X numbering; 4 to 7 are X's scroll buttons and are skipped. Any other code
// gives 0, which fake ignores.
unsigned int xButton(int evdevButton)
{
    switch (evdevButton) {
    case BTN_LEFT: return 1;
    case BTN_MIDDLE: return 2;
    case BTN_RIGHT: return 3;
    case BTN_SIDE: return 8;
    case BTN_EXTRA: return 9;
    default: return 0;
    }
}

KeySym keysymFor(uint codePoint)
{
    switch (codePoint) {
    // These control characters have no key symbol as code points, so they map to the named keys.
    case '\n':
    case '\r': return XK_Return;
    case '\t': return XK_Tab;
    case '\b': return XK_BackSpace;
    default: break;
    }
    // Latin-1 key symbols are the code points; the rest have Unicode key symbols.
    if ((codePoint >= 0x20 && codePoint <= 0x7E) || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return codePoint;
    // Example: U+20AC gives key symbol 0x010020AC.
    return 0x01000000 | codePoint;
}

// A key code without symbols, to borrow for characters no key of the layout carries.
KeyCode spareKeycode(Display *display)
{
    int low = 0;
    int high = 0;
    XDisplayKeycodes(display, &low, &high);
    int perCode = 0;
    KeySym *map = XGetKeyboardMapping(display, KeyCode(low), high - low + 1, &perCode);
    KeyCode spare = 0;
    // Searches from the highest key code down and stops at the first code whose every symbol is
    // NoSymbol. It returns 0 when the mapping cannot be read or no code is free.
    for (int code = high; map && code >= low && !spare; --code) {
        bool empty = true;
        for (int i = 0; i < perCode && empty; ++i)
            empty = map[(code - low) * perCode + i] == NoSymbol;
        if (empty)
            spare = KeyCode(code);
    }
    if (map)
        XFree(map);
    return spare;
}

} // namespace

XTestOutputDevice::XTestOutputDevice(Display *display) : m_display(display) {}

XTestOutputDevice::~XTestOutputDevice()
{
    // Releases whatever the decoder still holds down before the connection closes.
    fake(m_decoder.releaseAll());
    XCloseDisplay(m_display);
}

std::unique_ptr<XTestOutputDevice> XTestOutputDevice::open(QString *error)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        *error = QStringLiteral("no X display");
        return nullptr;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        *error = QStringLiteral("the X display %1 lacks XTest").arg(QString::fromLocal8Bit(DisplayString(display)));
        XCloseDisplay(display);
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<XTestOutputDevice>(new XTestOutputDevice(display));
}

QString XTestOutputDevice::backendName() const
{
    return QStringLiteral("X11 XTest on display %1").arg(QString::fromLocal8Bit(DisplayString(m_display)));
}

int XTestOutputDevice::writeReport(const QByteArray &report)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QVector<Action> actions;
    if (!m_decoder.decode(report, &actions))
        return EINVAL;
    fake(actions);
    return 0;
}

void XTestOutputDevice::fake(const QVector<Action> &actions)
{
    for (const Action &action : actions) {
        switch (action.kind) {
        case Action::Key:
            // The action's value chooses press or release; CurrentTime lets the server stamp the
            // event.
            XTestFakeKeyEvent(m_display, unsigned(action.code + kEvdevToX), action.value ? True : False, CurrentTime);
            break;
        case Action::Button:
            if (const unsigned int button = xButton(action.code))
                XTestFakeButtonEvent(m_display, button, action.value ? True : False, CurrentTime);
            break;
        case Action::MoveX:
            XTestFakeRelativeMotionEvent(m_display, action.value, 0, CurrentTime);
            break;
        case Action::MoveY:
            XTestFakeRelativeMotionEvent(m_display, 0, action.value, CurrentTime);
            break;
        case Action::Wheel:
            // One click of button 4 (up) or 5 (down) per wheel step.
            for (int step = 0; step < qAbs(action.value); ++step) {
                const unsigned int button = action.value > 0 ? 4 : 5;
                XTestFakeButtonEvent(m_display, button, True, CurrentTime);
                XTestFakeButtonEvent(m_display, button, False, CurrentTime);
            }
            break;
        }
    }
    // XFlush sends the events without waiting for the server to handle them.
    XFlush(m_display);
}

void XTestOutputDevice::postText(const QString &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &x, &y, &mask);
    // child is the top-level window under the pointer, or None over the bare root window.
    if (child == None) {
        qCDebug(lcPlatform) << "reportMsg: no window under the mouse pointer";
        return;
    }
    // toUcs4 joins surrogate pairs, so a character beyond the BMP arrives as one code point.
    for (const uint codePoint : text.toUcs4())
        typeCharacter(codePoint);
    XSync(m_display, False);
}

void XTestOutputDevice::typeCharacter(uint codePoint)
{
    const KeySym keysym = keysymFor(codePoint);
    KeyCode code = XKeysymToKeycode(m_display, keysym);
    bool shift = false;
    // A key that carries the symbol only on its shifted level is typed with shift. A symbol on any
    // other level, such as AltGr's, is not reproduced, so that code is dropped and a spare one
    // borrowed instead.
    if (code && XkbKeycodeToKeysym(m_display, code, 0, 0) != keysym) {
        shift = XkbKeycodeToKeysym(m_display, code, 0, 1) == keysym;
        if (!shift)
            code = 0;
    }
    const bool borrowed = !code;
    if (borrowed) {
        code = spareKeycode(m_display);
        // With no spare key code free, the character is skipped.
        if (!code)
            return;
        KeySym symbols[] = {keysym, keysym};
        // The spare code gets the symbol on both of its first two levels, so it types the
        // character whatever the shift state.
        XChangeKeyboardMapping(m_display, code, 2, symbols, 1);
        XSync(m_display, False);
    }
    // Shift is pressed as left shift's evdev-based X key code.
    const unsigned int shiftCode = unsigned(KEY_LEFTSHIFT + kEvdevToX);
    if (shift)
        XTestFakeKeyEvent(m_display, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(m_display, shiftCode, False, CurrentTime);
    XSync(m_display, False);
    if (borrowed) {
        // Clients look the symbol up when they read the key event: give them time to do so
        // before the key code is given back.
        QThread::msleep(kBorrowedKeyMs);
        KeySym none[] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(m_display, code, 2, none, 1);
        XSync(m_display, False);
    }
}
