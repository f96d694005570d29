#pragma once

#include <QObject>
#include <QString>

class DeviceRegistry;

// Acts on the system's device-interface arrivals and removals. The maker's own devices are
// skipped (the library reports them); for any other device the page learns that devices
// changed, input capture rescans its key maps and, on arrival, the product lookup runs.
class DeviceChangeHandler : public QObject
{
    Q_OBJECT
public:
    explicit DeviceChangeHandler(const DeviceRegistry &registry, QObject *parent = nullptr);

public slots:
    void handle(int event, int deviceType, const QString &interfaceName);

signals:
    void devicesChanged(int code);
    void productLookupRequested(const QString &deviceId, const QString &interfaceName);
    void inputRescanRequested();

private:
    // The joined ids of a device interface that is not the maker's; false for the maker's own
    // devices and for broadcasts that are not about a device interface.
    bool otherMakersDevice(int deviceType, const QString &interfaceName, QString *deviceId) const;

    const DeviceRegistry &m_registry;
};
