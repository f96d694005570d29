#include "platform/InputInterceptor_Fake.h"

FakeInputInterceptor::FakeInputInterceptor(bool opens, const QString &openError)
    : m_opens(opens), m_openError(openError)
{
}

bool FakeInputInterceptor::open(QString *error)
{
    if (!m_opens)
        *error = m_openError;
    return m_opens;
}

bool FakeInputInterceptor::receive(Stroke *stroke)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_queue.isEmpty() || m_woken; });
    if (m_woken)
        return false;
    *stroke = m_queue.takeFirst();
    m_changed.notify_all();
    return true;
}

void FakeInputInterceptor::send(const Stroke &stroke)
{
    const Passed passed{stroke, Clock::now()};
    std::function<void(const Passed &)> onPass;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_passed.append(passed);
        onPass = m_onPass;
        m_changed.notify_all();
    }
    if (onPass)
        onPass(passed);
}

void FakeInputInterceptor::wake()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_woken = true;
    m_changed.notify_all();
}

void FakeInputInterceptor::inject(const Stroke &stroke)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.append(stroke);
    m_changed.notify_all();
}

void FakeInputInterceptor::setOnPass(std::function<void(const Passed &)> onPass)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_onPass = std::move(onPass);
}

QVector<FakeInputInterceptor::Passed> FakeInputInterceptor::passed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_passed;
}

bool FakeInputInterceptor::drained() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.isEmpty();
}

bool FakeInputInterceptor::waitForPassed(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_passed.size() >= count; });
}
