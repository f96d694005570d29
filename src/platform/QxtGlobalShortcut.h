#pragma once

#include <QKeySequence>
#include <QObject>

// A system-wide keyboard shortcut: activated() fires whenever its key combination is pressed,
// whichever application has the focus. Registration fails when the combination is unknown to
// the keyboard or another client (or another shortcut of this process) already holds it.
// Only the first chord of a sequence counts.
class QxtGlobalShortcut : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(QKeySequence shortcut READ shortcut WRITE setShortcut)

public:
    explicit QxtGlobalShortcut(QObject *parent = nullptr);
    explicit QxtGlobalShortcut(const QKeySequence &shortcut, QObject *parent = nullptr);
    ~QxtGlobalShortcut() override;

    // The combination last asked for, registered or not.
    QKeySequence shortcut() const { return m_shortcut; }
    // Releases the current combination, then registers the new one; returns whether it did.
    bool setShortcut(const QKeySequence &shortcut);

    bool isEnabled() const { return m_enabled; }

public slots:
    // A disabled shortcut keeps its combination but does not emit activated().
    void setEnabled(bool enabled = true) { m_enabled = enabled; }
    void setDisabled(bool disabled = true) { m_enabled = !disabled; }

signals:
    void activated();

private:
    friend class QxtGlobalShortcutX11;
    void activate();
    void release();

    QKeySequence m_shortcut;
    bool m_enabled = true;
    bool m_registered = false;
    quint32 m_keycode = 0;
    quint32 m_modifiers = 0;
};
