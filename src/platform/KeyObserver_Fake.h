#pragma once

#include "platform/KeyObserver.h"

// A key observer that tests drive by hand.
class FakeKeyObserver : public KeyObserver
{
    Q_OBJECT
public:
    explicit FakeKeyObserver(bool starts = true) : m_starts(starts) {}

    bool start(QString *error) override;
    void stop() override { m_running = false; }
    bool running() const { return m_running; }

    // Reports a key as the system would, while running, at the given time.
    void press(int evdevCode, quint32 timeMs) { report(evdevCode, true, timeMs); }
    void release(int evdevCode, quint32 timeMs) { report(evdevCode, false, timeMs); }

private:
    void report(int evdevCode, bool pressed, quint32 timeMs);

    bool m_starts;
    bool m_running = false;
};
