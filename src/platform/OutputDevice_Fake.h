#pragma once

#include "platform/OutputDevice.h"

#include <QStringList>
#include <QVector>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// An output device for tests and benchmarks: records every report with the monotonic time it
// arrived, and can be told to refuse them.
class FakeOutputDevice : public OutputDevice
{
public:
    using Clock = std::chrono::steady_clock;
    struct Written {
        QByteArray report;
        Clock::time_point at;
    };

    int writeReport(const QByteArray &report) override;
    void postText(const QString &text) override;
    QString backendName() const override { return QStringLiteral("fake"); }

    // Every write fails with this error code (0: writes succeed again).
    void setError(int error);
    // Called on the writing thread after each report is recorded.
    void setOnWrite(std::function<void(const Written &)> onWrite);

    QVector<Written> written() const;
    QStringList postedTexts() const;
    void clear();
    // Waits until at least `count` reports were written; false after the timeout.
    bool waitForReports(int count, int timeoutMs) const;

private:
    // Standard locks, which ThreadSanitizer sees through (a QWaitCondition's wait is inside Qt).
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_wrote;
    QVector<Written> m_written;
    QStringList m_texts;
    int m_error = 0;
    std::function<void(const Written &)> m_onWrite;
};
