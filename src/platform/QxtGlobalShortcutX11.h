#pragma once

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QObject>
#include <QPair>

class QxtGlobalShortcut;

// The X11 side of the global shortcuts: passive key grabs on the root window, and a native
// event filter that hands matching key presses to the shortcut that holds the combination.
// One per application, on Qt's own X connection; absent when Qt does not run on X11.
class QxtGlobalShortcutX11 : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    static QxtGlobalShortcutX11 *instance();

    // The first key code that produces the keysym in the current keyboard map; 0 if none.
    quint32 keycode(quint32 keysym) const;
    // Grabs the combination, also with CapsLock and NumLock on, for the owner. Fails when
    // another X client or another shortcut here holds any of them.
    bool grab(quint32 keycode, quint32 modifiers, QxtGlobalShortcut *owner);
    void ungrab(quint32 keycode, quint32 modifiers);

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

private:
    explicit QxtGlobalShortcutX11(QObject *parent);
    ~QxtGlobalShortcutX11() override;

    quint32 numLockMask() const;
    QList<quint32> lockVariants(quint32 modifiers) const;
    void ungrabVariants(quint32 keycode, const QList<quint32> &variants);

    struct Grab {
        QxtGlobalShortcut *owner = nullptr;
        QList<quint32> variants; // as grabbed, so a later NumLock remapping cannot strand one
    };
    QHash<QPair<quint32, quint32>, Grab> m_grabs;
};
