#pragma once

#include "platform/EvdevStrokeReader.h"
#include "platform/InputInterceptor.h"

#include <QHash>
#include <QVector>

#include <atomic>
#include <functional>

// Every keyboard and mouse under /dev/input, grabbed (EVIOCGRAB), with a pass-through device
// beside them through which what is not taken reaches the system again. Devices that appear later
// are taken as they come; devices that go are dropped. Our own virtual devices are never taken.
class EvdevInputInterceptor : public InputInterceptor
{
public:
    // Opens the pass-through device, a descriptor that input_event records are written to; -1
    // with the reason when it cannot.
    using PassThroughOpener = std::function<int(QString *error)>;
    // The machine's pass-through device, made with uinput.
    static int openUinputPassThrough(QString *error);

    explicit EvdevInputInterceptor(PassThroughOpener passThrough = &openUinputPassThrough);
    ~EvdevInputInterceptor() override;

    bool open(QString *error) override;
    bool receive(Stroke *stroke) override;
    void send(const Stroke &stroke) override;
    void wake() override;

private:
    void take(const QString &node, QString *error);
    void takeNewNodes();
    bool waitAndRead();
    void inject(QVector<input_event> events);

    PassThroughOpener m_openPassThrough;
    QVector<EvdevStrokeReader> m_readers;
    QHash<int, QString> m_paths;
    QVector<Stroke> m_pending;
    int m_passThrough = -1;
    int m_wake = -1;
    int m_watch = -1;
    std::atomic<bool> m_woken{false};
};
