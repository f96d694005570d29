#pragma once

#include <QByteArray>
#include <QString>

// The FIFO that input capture reads simulated strokes from (VELMORA_FAKE_STROKES, see
// sim/input/README.md).
class StrokeFifo
{
public:
    explicit StrokeFifo(const QString &path) : m_path(path) {}
    const QString &path() const { return m_path; }
    // Writes one stroke line ("key HID\VID_1234&PID_ABCD 30 down"); false when nobody reads the
    // FIFO (capture is off).
    bool write(const QByteArray &line) const;

private:
    QString m_path;
};
