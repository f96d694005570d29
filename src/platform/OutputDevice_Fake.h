#pragma once

#include "platform/OutputDevice.h"

#include <QMutex>
#include <QStringList>
#include <QVector>
#include <QWaitCondition>

#include <chrono>
#include <functional>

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
    mutable QMutex m_mutex;
    mutable QWaitCondition m_wrote;
    QVector<Written> m_written;
    QStringList m_texts;
    int m_error = 0;
    std::function<void(const Written &)> m_onWrite;
};
