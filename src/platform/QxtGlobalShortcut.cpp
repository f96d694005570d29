/*
 * Turns the first chord of a key sequence into an X key grab: it yields a keysym and a modifier
 * mask, the shared QxtGlobalShortcutX11 maps the keysym to a key code and grabs it for this
 * object, and that object's event filter later calls activate(). The grab table keeps a raw
 * pointer to this object, so the destructor's release() removes the entry first.
 */
#include "platform/QxtGlobalShortcut.h"

#include "common/LogCategories.h"
#include "platform/QxtGlobalShortcutKeys.h"
#include "platform/QxtGlobalShortcutX11.h"

QxtGlobalShortcut::QxtGlobalShortcut(QObject *parent) : QObject(parent) {}

QxtGlobalShortcut::QxtGlobalShortcut(const QKeySequence &shortcut, QObject *parent) : QObject(parent)
{
    setShortcut(shortcut);
}

QxtGlobalShortcut::~QxtGlobalShortcut()
{
    release();
}

bool QxtGlobalShortcut::setShortcut(const QKeySequence &shortcut)
{
    release();
    // Only the first chord is kept: Ctrl+K, Ctrl+D becomes Ctrl+K.
    m_shortcut = shortcut.isEmpty() ? QKeySequence() : QKeySequence(shortcut[0]);
    if (m_shortcut.isEmpty())
        return false;

    QxtGlobalShortcutX11 *x11 = QxtGlobalShortcutX11::instance();
    const quint32 keysym = QxtGlobalShortcutKeys::keysym(m_shortcut[0]);
    // Without an X11 instance or a keysym, the key code is 0, and the check below stops before x11
    // is dereferenced.
    const quint32 keycode = x11 && keysym ? x11->keycode(keysym) : 0;
    const quint32 modifiers = QxtGlobalShortcutKeys::modifiers(m_shortcut[0]);
    if (keycode == 0 || !x11->grab(keycode, modifiers, this)) {
        qCDebug(lcPlatform).noquote() << "QxtGlobalShortcut failed to register:" << m_shortcut.toString();
        return false;
    }
    m_registered = true;
    m_keycode = keycode;
    m_modifiers = modifiers;
    return true;
}

void QxtGlobalShortcut::activate()
{
    if (m_enabled)
        emit activated();
}

void QxtGlobalShortcut::release()
{
    if (!m_registered)
        return;
    // Cleared before ungrabbing, so a later release, such as the destructor's after a failed
    // setShortcut, does nothing.
    m_registered = false;
    if (QxtGlobalShortcutX11 *x11 = QxtGlobalShortcutX11::instance())
        x11->ungrab(m_keycode, m_modifiers);
}
