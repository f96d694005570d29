#pragma once

#include "net/FirmwareFlasher.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

class devices_handler;

// The simulated device library (librizer.so of the build's application directory) for one test
// program, its configuration copied from a fixture and driven through its control socket.
class SimulatedRizer
{
public:
    // Call before anything loads the library: the simulator reads its configuration once.
    explicit SimulatedRizer(const QString &fixture);

    // One control command; the answer line ("ok ..." or "error ...").
    QString control(const QString &line) const;
    // The simulator's "state" answer.
    QJsonObject state() const;

    // A binding to the library whose dcBornRom records (size, offset) of every call before it
    // passes the call on. The caller owns it.
    devices_handler *newHandler() const;
    static QList<QPair<int, int>> &chunks();

private:
    QTemporaryDir m_dir;
};

// The flash's waits shortened: the boot loader is looked for 200, 400 and 700 ms after the reset
// (4 s, 8 s and 13 s in the program).
FirmwareFlasher::Timing quickFirmwareTiming();
