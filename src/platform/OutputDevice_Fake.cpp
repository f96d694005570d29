/*
 * Records the reports and texts written to the fake device under one mutex, and wakes the waiters
 * on each report. It runs the optional write callback after the lock is released, so the callback
 * can call the device's own accessors.
 */
#include "platform/OutputDevice_Fake.h"

int FakeOutputDevice::writeReport(const QByteArray &report)
{
    const Written written{report, Clock::now()};
    std::function<void(const Written &)> onWrite;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A set error refuses the report before it is recorded, so failed writes never count
        // toward waitForReports.
        if (m_error)
            return m_error;
        m_written.append(written);
        onWrite = m_onWrite;
        m_wrote.notify_all();
    }
    // The callback was copied under the lock, so a concurrent setOnWrite cannot swap it out during
    // the call.
    if (onWrite)
        onWrite(written);
    return 0;
}

void FakeOutputDevice::postText(const QString &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_texts.append(text);
}

void FakeOutputDevice::setError(int error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_error = error;
}

void FakeOutputDevice::setOnWrite(std::function<void(const Written &)> onWrite)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_onWrite = std::move(onWrite);
}

QVector<FakeOutputDevice::Written> FakeOutputDevice::written() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A copy of its own: a shared one would be detached, or not, by the writing thread's next
    // append, through a reference count Qt reads without ordering.
    return QVector<Written>(m_written.cbegin(), m_written.cend());
}

QStringList FakeOutputDevice::postedTexts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_texts;
}

void FakeOutputDevice::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_written.clear();
    m_texts.clear();
}

bool FakeOutputDevice::waitForReports(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is checked before any wait, so a count already reached returns true at once.
    return m_wrote.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_written.size() >= count; });
}
