/*
 * One object per application holds all passive key grabs on the root window and filters Qt's
 * native xcb events. grab() stores each success in m_grabs under its key code and plain modifier
 * mask, together with the lock variants it actually grabbed; ungrab() removes the entry and
 * releases those variants. nativeEventFilter() masks a press's state down to the significant
 * modifiers and looks up the same key to find the owning shortcut.
 */
#include "platform/QxtGlobalShortcutX11.h"

#include "platform/QxtGlobalShortcut.h"
#include "platform/QxtGlobalShortcutKeys.h"

#include <QCoreApplication>
#include <QPointer>
#include <QX11Info>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>

namespace {

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};

template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

xcb_connection_t *connection()
{
    return QX11Info::connection();
}

xcb_window_t rootWindow()
{
    return static_cast<xcb_window_t>(QX11Info::appRootWindow());
}

} // namespace

QxtGlobalShortcutX11 *QxtGlobalShortcutX11::instance()
{
    // QPointer turns null when the application deletes the object, its parent, so a later call
    // builds a new one only if an application still exists.
    static QPointer<QxtGlobalShortcutX11> filter;
    if (!filter && QCoreApplication::instance() && QX11Info::isPlatformX11() && connection())
        filter = new QxtGlobalShortcutX11(QCoreApplication::instance());
    return filter;
}

QxtGlobalShortcutX11::QxtGlobalShortcutX11(QObject *parent) : QObject(parent)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

QxtGlobalShortcutX11::~QxtGlobalShortcutX11()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

quint32 QxtGlobalShortcutX11::keycode(quint32 keysym) const
{
    // The key symbol table is loaded on each call, so the current keyboard map is used; the first
    // key code of the list is returned, or 0 when the list is empty.
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection());
    if (!symbols)
        return 0;
    quint32 code = 0;
    if (xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym)) {
        code = codes[0] == XCB_NO_SYMBOL ? 0 : codes[0];
        std::free(codes);
    }
    xcb_key_symbols_free(symbols);
    return code;
}

quint32 QxtGlobalShortcutX11::numLockMask() const
{
    const quint32 numLock = keycode(XK_Num_Lock);
    if (numLock == 0)
        return 0;
    xcb_connection_t *c = connection();
    XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    if (!mapping)
        return 0;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    // The mapping holds 8 modifier rows of keycodes_per_modifier codes each; the row holding
    // NumLock gives its bit, so row 4 (Mod2) gives 0x10.
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            if (codes[modifier * perModifier + i] == numLock)
                return 1u << modifier;
        }
    }
    return 0;
}

QList<quint32> QxtGlobalShortcutX11::lockVariants(quint32 modifiers) const
{
    const quint32 numLock = numLockMask();
    QList<quint32> variants;
    // With NumLock on Mod2 and Control|Mod1, this yields 0x0C, 0x0E, 0x1C and 0x1E; when NumLock
    // has no modifier bit, the last two repeat the first two and are dropped.
    for (const quint32 locks : {0u, quint32(XCB_MOD_MASK_LOCK), numLock, numLock | XCB_MOD_MASK_LOCK}) {
        if (!variants.contains(modifiers | locks))
            variants.append(modifiers | locks);
    }
    return variants;
}

bool QxtGlobalShortcutX11::grab(quint32 keycode, quint32 modifiers, QxtGlobalShortcut *owner)
{
    const auto key = qMakePair(keycode, modifiers);
    if (m_grabs.contains(key))
        return false;

    xcb_connection_t *c = connection();
    const QList<quint32> variants = lockVariants(modifiers);
    QList<xcb_void_cookie_t> cookies;
    for (const quint32 variant : variants) {
        // All requests are sent before any is checked; the asynchronous modes let keyboard and
        // pointer events go on normally while the grab is held.
        cookies.append(xcb_grab_key_checked(c, 1, rootWindow(), uint16_t(variant), xcb_keycode_t(keycode),
                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    // BadAccess on any variant: another client holds the combination.
    bool granted = true;
    // Every cookie is checked, not only those up to the first error, so that each request's error
    // is read.
    for (const xcb_void_cookie_t &cookie : cookies) {
        if (XcbReply<xcb_generic_error_t> error {xcb_request_check(c, cookie)})
            granted = false;
    }
    if (!granted) {
        // Rolls back every variant, including those the server granted.
        ungrabVariants(keycode, variants);
        return false;
    }
    m_grabs.insert(key, Grab{owner, variants});
    return true;
}

void QxtGlobalShortcutX11::ungrab(quint32 keycode, quint32 modifiers)
{
    // An unknown combination yields a default Grab with no variants, so nothing is released.
    const Grab grab = m_grabs.take(qMakePair(keycode, modifiers));
    ungrabVariants(keycode, grab.variants);
}

void QxtGlobalShortcutX11::ungrabVariants(quint32 keycode, const QList<quint32> &variants)
{
    // Releases only this client's grabs; another client's grab of a variant stays untouched.
    xcb_connection_t *c = connection();
    for (const quint32 variant : variants)
        xcb_ungrab_key(c, xcb_keycode_t(keycode), rootWindow(), uint16_t(variant));
    // No reply is awaited for ungrabs, so the flush is what sends them to the server.
    xcb_flush(c);
}

bool QxtGlobalShortcutX11::nativeEventFilter(const QByteArray &eventType, void *message, long *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client; masking it lets those key presses match
    // too.
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event);
    // Keeping only Shift, Control, Mod1 and Mod4 drops CapsLock and NumLock, so a Ctrl+Alt press
    // with NumLock on still finds the entry stored under 0x0C.
    const quint32 modifiers = press->state & QxtGlobalShortcutKeys::significantModifiers();
    QxtGlobalShortcut *owner = m_grabs.value(qMakePair(quint32(press->detail), modifiers)).owner;
    if (!owner)
        return false;
    owner->activate();
    // Returning true consumes the press, so Qt does not deliver it further.
    return true;
}
