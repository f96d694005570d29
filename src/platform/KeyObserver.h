#pragma once

#include <QObject>
#include <QString>

#include <memory>

// Watches every key press and release of every keyboard, whichever window has the focus, and
// leaves them all where they go. Reports come on the thread that started the observer. Key
// repeats are not reported: a key reported pressed stays held until it is reported released.
class KeyObserver : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // False with the reason when the system cannot be watched.
    virtual bool start(QString *error) = 0;
    virtual void stop() = 0;

    // The X display's keyboards (XInput 2.2 raw key events).
    static std::unique_ptr<KeyObserver> createSystem();

signals:
    // A Linux evdev key code, and when the key moved: milliseconds of a monotonic clock of the
    // system's own (it wraps around after 49 days; differences stay right across the wrap).
    void keyEvent(int evdevCode, bool pressed, quint32 timeMs);
};
