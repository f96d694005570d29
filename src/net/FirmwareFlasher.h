#pragma once

#include "net/FirmwareImage.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class devices_handler;

// Flashes the firmware image into a device through the device library: reset into the boot
// loader, wait for it, erase, write 2,000-byte chunks, check, finish. Every wait is a timer, so
// the event loop (page requests, other downloads) runs on while the device is flashed. The image
// is read and checked before anything touches the device. The program does not quit in the middle
// of a flash: a quit asked for meanwhile happens when the flash has ended.
class FirmwareFlasher : public QObject
{
    Q_OBJECT
public:
    // HardwareID of a device waiting in its boot loader.
    static const QString BootDevice;
    static constexpr int ChunkSize = 2000;

    enum Outcome { Flashed, BadImage, DeviceAbsent, BootDeviceMissing, WriteFailed, Unplugged, CheckFailed };
    Q_ENUM(Outcome)

    struct Timing {
        int bootChecks[3] = {4000, 4000, 5000}; // the boot loader is looked for after each
        int afterErase = 1000;
        int afterChunk = 20;
        int beforeFinish = 100;
    };

    explicit FirmwareFlasher(const devices_handler &handler, QObject *parent = nullptr);
    ~FirmwareFlasher() override;

    void setTiming(const Timing &timing) { m_timing = timing; }
    bool isRunning() const { return m_running; }

    // The whole flow for the device with this HardwareID.
    void flash(const QString &hardwareId, const QString &imagePath);
    // A device already waiting in its boot loader (an earlier flash did not end): erase onwards.
    void resume(const QString &imagePath);

signals:
    // What the dialog shows at each step.
    void statusChanged(const QString &text);
    // Share of the image written, 0-100.
    void progressChanged(int percent);
    void finished(FirmwareFlasher::Outcome outcome);

private:
    bool begin(const QString &imagePath);
    // An empty status leaves the last one shown.
    void end(Outcome outcome, const QString &status);
    void after(int milliseconds, std::function<void()> step);
    void lookForBootDevice(int check);
    void erase();
    void writeChunk(int index);
    void verify();

    const devices_handler &m_handler;
    Timing m_timing;
    FirmwareImage m_image;
    QTimer m_timer;
    std::function<void()> m_next;
    bool m_running = false;
};
