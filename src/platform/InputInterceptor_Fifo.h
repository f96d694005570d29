#pragma once

#include "platform/InputInterceptor.h"

#include <QByteArray>
#include <QVector>

#include <atomic>

// Strokes of simulated keyboards and mice, written as text lines to a FIFO, for demos and
// end-to-end tests of the real program (the machine's devices are left alone):
//
//   key HID\VID_1234&PID_ABCD 30 down      (set-1 make code, decimal or 0x..; add "e0" for E0 keys)
//   key HID\VID_1234&PID_ABCD 30 up
//   mouse HID\VID_1234&PID_ABCD 4          (a button state: 4 right down, 8 right up, ...)
//
// Strokes that are passed on are appended, in the same form, to the file named like the FIFO
// with ".passed" added. Lines that do not parse are skipped.
class FifoInputInterceptor : public InputInterceptor
{
public:
    static constexpr const char *kEnvironmentVariable = "VELMORA_FAKE_STROKES";

    explicit FifoInputInterceptor(const QString &fifoPath);
    ~FifoInputInterceptor() override;

    // Creates the FIFO when it does not exist yet.
    bool open(QString *error) override;
    bool receive(Stroke *stroke) override;
    void send(const Stroke &stroke) override;
    void wake() override;

    static bool parseLine(const QByteArray &line, Stroke *stroke);
    static QByteArray lineFor(const Stroke &stroke);

private:
    bool waitAndRead();

    QString m_path;
    int m_fifo = -1;
    int m_wake = -1;
    std::atomic<bool> m_woken{false};
    QByteArray m_buffer;
    QVector<Stroke> m_pending;
};
