#pragma once

#include "platform/InputInterceptor.h"

#include <QVector>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// An interceptor for tests and benchmarks: strokes are injected by hand (from any thread), and
// passed strokes are recorded with the monotonic time they were passed.
class FakeInputInterceptor : public InputInterceptor
{
public:
    using Clock = std::chrono::steady_clock;
    struct Passed {
        Stroke stroke;
        Clock::time_point at;
    };

    explicit FakeInputInterceptor(bool opens = true, const QString &openError = QString());

    bool open(QString *error) override;
    bool receive(Stroke *stroke) override;
    void send(const Stroke &stroke) override;
    void wake() override;

    void inject(const Stroke &stroke);
    // Called on the filter's thread for each passed stroke.
    void setOnPass(std::function<void(const Passed &)> onPass);
    QVector<Passed> passed() const;
    // True once every injected stroke was taken by receive().
    bool drained() const;
    bool waitForPassed(int count, int timeoutMs) const;

private:
    const bool m_opens;
    const QString m_openError;
    // Standard locks, which ThreadSanitizer sees through (a QWaitCondition's wait is inside Qt).
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    QVector<Stroke> m_queue;
    QVector<Passed> m_passed;
    std::function<void(const Passed &)> m_onPass;
    bool m_woken = false;
};
