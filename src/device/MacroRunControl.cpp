/*
 * Sleeps on a condition variable until a deadline or an abort. abort sets the flag under the same
 * mutex before notifying, so a sleeper cannot miss it.
 */
#include "device/MacroRunControl.h"

bool MacroRunControl::sleepUntil(Clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait_until(lock, deadline, [this] { return m_aborted; });
    return !m_aborted;
}

void MacroRunControl::abort()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_aborted = true;
    }
    m_wake.notify_all();
}

bool MacroRunControl::aborted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_aborted;
}
