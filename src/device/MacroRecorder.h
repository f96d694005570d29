#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSet>

#include <memory>

class KeyObserver;

// Records what the keyboards do, for the page to build macros from: every key press and release
// as a "macroItem" (type "0", "1" pressed / "0" released, set-1 make code, E0 flag) with the pause
// before it (type "2", milliseconds); the first press has no pause before it. Pauses are taken
// from the observer's time stamps (a monotonic clock, so never negative, also across midnight or
// a clock change), so a busy main thread that reads two keys late does not shorten the pause
// between them. A key held down is reported once.
class MacroRecorder : public QObject
{
    Q_OBJECT
public:
    explicit MacroRecorder(std::unique_ptr<KeyObserver> observer, QObject *parent = nullptr);
    ~MacroRecorder() override;

    // (Re)starts recording; false with the reason when keys cannot be observed.
    bool start(QString *error);
    void stop();
    bool recording() const { return m_recording; }

signals:
    void macroItem(const QString &type, const QString &first, const QString &second, const QString &third);

private:
    void onKey(int evdevCode, bool pressed, quint32 timeMs);
    void sendPause(quint32 timeMs);

    std::unique_ptr<KeyObserver> m_observer;
    QElapsedTimer m_started; // for a release before any key event: the pause since the start
    quint32 m_lastEvent = 0;
    bool m_haveLastEvent = false;
    QSet<quint32> m_held;
    bool m_first = true;
    bool m_recording = false;
};
