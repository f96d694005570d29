#pragma once

#include "platform/InputInterceptor.h"

#include <QVector>

#include <linux/input.h>

// Reads one evdev device's input_event records and sorts them: key presses, releases and
// repeats of keys with a set-1 code, and the right, middle, 4th and 5th mouse buttons, become
// strokes; every other event goes to pass-through, to reach the system untouched. A repeat is a
// press again, as keyboards repeat by themselves.
class EvdevStrokeReader
{
public:
    EvdevStrokeReader(int fd, const QString &hardwareId);

    int fd() const { return m_fd; }
    const QString &hardwareId() const { return m_hardwareId; }

    // Reads what the (non-blocking) descriptor holds now. False when the device is gone or
    // the stream ended.
    bool readAvailable(QVector<Stroke> *strokes, QVector<input_event> *passThrough);

    // The stroke an event stands for; false when the filter does not look at it.
    static bool toStroke(const input_event &event, const QString &hardwareId, Stroke *stroke);
    // "HID\VID_046D&PID_C52B" from the device's ids.
    static QString hardwareIdText(quint16 vendor, quint16 product);

private:
    int m_fd;
    QString m_hardwareId;
    QByteArray m_partial; // the start of a record a read cut off
};
