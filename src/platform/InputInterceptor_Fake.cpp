#include "platform/InputInterceptor_Fake.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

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
    QMutexLocker lock(&m_mutex);
    while (m_queue.isEmpty() && !m_woken)
        m_changed.wait(&m_mutex);
    if (m_woken)
        return false;
    *stroke = m_queue.takeFirst();
    m_changed.wakeAll();
    return true;
}

void FakeInputInterceptor::send(const Stroke &stroke)
{
    const Passed passed{stroke, Clock::now()};
    std::function<void(const Passed &)> onPass;
    {
        QMutexLocker lock(&m_mutex);
        m_passed.append(passed);
        onPass = m_onPass;
        m_changed.wakeAll();
    }
    if (onPass)
        onPass(passed);
}

void FakeInputInterceptor::wake()
{
    QMutexLocker lock(&m_mutex);
    m_woken = true;
    m_changed.wakeAll();
}

void FakeInputInterceptor::inject(const Stroke &stroke)
{
    QMutexLocker lock(&m_mutex);
    m_queue.append(stroke);
    m_changed.wakeAll();
}

void FakeInputInterceptor::setOnPass(std::function<void(const Passed &)> onPass)
{
    QMutexLocker lock(&m_mutex);
    m_onPass = std::move(onPass);
}

QVector<FakeInputInterceptor::Passed> FakeInputInterceptor::passed() const
{
    QMutexLocker lock(&m_mutex);
    return m_passed;
}

bool FakeInputInterceptor::drained() const
{
    QMutexLocker lock(&m_mutex);
    return m_queue.isEmpty();
}

bool FakeInputInterceptor::waitForPassed(int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&m_mutex);
    while (m_passed.size() < count) {
        if (!m_changed.wait(&m_mutex, deadline))
            return m_passed.size() >= count;
    }
    return true;
}
