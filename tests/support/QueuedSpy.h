#pragma once

#include <QList>
#include <QObject>
#include <QVariant>

#include <type_traits>

// Records a signal the way the client receives one from another thread: queued over to the thread
// this spy lives on. QSignalSpy records on the emitting thread, so reading it here would race with
// the next emission.
class QueuedSpy : public QObject
{
public:
    template <typename Sender, typename Signal, typename... Args>
    QueuedSpy(const Sender *sender, void (Signal::*signal)(Args...))
    {
        connect(
            sender, signal, this,
            [this](Args... args) { m_calls.append(QVariantList{QVariant::fromValue(std::decay_t<Args>(args))...}); },
            Qt::QueuedConnection);
    }

    int count() const { return m_calls.size(); }
    // The arguments of the call at this position.
    const QVariantList &at(int call) const { return m_calls.at(call); }

private:
    QList<QVariantList> m_calls;
};
