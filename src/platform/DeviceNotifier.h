#pragma once

#include <QObject>
#include <QString>

// Tells when device interfaces come and go, in the shape of the system broadcast the device
// layer was written against: an event code, a broadcast device type and the interface name,
// which carries "VID_xxxx&PID_yyyy" for USB devices.
class DeviceNotifier : public QObject
{
    Q_OBJECT
public:
    static constexpr int Arrival = 0x8000;
    static constexpr int RemovePending = 0x8003;
    static constexpr int RemoveComplete = 0x8004;
    // Something changed in the device tree that is neither an arrival nor a removal.
    static constexpr int NodesChanged = 0x0007;
    // The broadcast is about a device interface (the only kind with an interface name).
    static constexpr int DeviceInterfaceType = 5;

    using QObject::QObject;

    // Starts watching; false when the system's notifications are not available.
    virtual bool start() = 0;

    // The machine's own source.
    static DeviceNotifier *createSystem(QObject *parent = nullptr);

signals:
    void deviceChange(int event, int deviceType, const QString &interfaceName);
};
