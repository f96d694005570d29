#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

// How a running macro is ended from outside, shared by the runner and its owner so either may
// go first. finishAfterPass lets the pass in progress complete; abort also cuts its pauses short.
// The runner's pauses sleep here, to absolute deadlines on the monotonic clock.
class MacroRunControl
{
public:
    using Clock = std::chrono::steady_clock;

    // Sleeps until the deadline; false, at once, when the macro is aborted.
    bool sleepUntil(Clock::time_point deadline);

    void finishAfterPass() { m_finishing = true; }
    void abort();

    bool finishing() const { return m_finishing || aborted(); }
    bool aborted() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_aborted = false;
    std::atomic<bool> m_finishing{false};
};
