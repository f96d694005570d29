#include "platform/OutputDevice_Fake.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

int FakeOutputDevice::writeReport(const QByteArray &report)
{
    const Written written{report, Clock::now()};
    std::function<void(const Written &)> onWrite;
    {
        QMutexLocker lock(&m_mutex);
        if (m_error)
            return m_error;
        m_written.append(written);
        onWrite = m_onWrite;
        m_wrote.wakeAll();
    }
    if (onWrite)
        onWrite(written);
    return 0;
}

void FakeOutputDevice::postText(const QString &text)
{
    QMutexLocker lock(&m_mutex);
    m_texts.append(text);
}

void FakeOutputDevice::setError(int error)
{
    QMutexLocker lock(&m_mutex);
    m_error = error;
}

void FakeOutputDevice::setOnWrite(std::function<void(const Written &)> onWrite)
{
    QMutexLocker lock(&m_mutex);
    m_onWrite = std::move(onWrite);
}

QVector<FakeOutputDevice::Written> FakeOutputDevice::written() const
{
    QMutexLocker lock(&m_mutex);
    return m_written;
}

QStringList FakeOutputDevice::postedTexts() const
{
    QMutexLocker lock(&m_mutex);
    return m_texts;
}

void FakeOutputDevice::clear()
{
    QMutexLocker lock(&m_mutex);
    m_written.clear();
    m_texts.clear();
}

bool FakeOutputDevice::waitForReports(int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&m_mutex);
    while (m_written.size() < count) {
        if (!m_wrote.wait(&m_mutex, deadline))
            return m_written.size() >= count;
    }
    return true;
}
