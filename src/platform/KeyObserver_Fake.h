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

    // Reports a key as the system would, while running.
    void press(int evdevCode) { report(evdevCode, true); }
    void release(int evdevCode) { report(evdevCode, false); }

private:
    void report(int evdevCode, bool pressed);

    bool m_starts;
    bool m_running = false;
};
