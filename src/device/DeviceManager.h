#pragma once

#include "device/DeviceEntry.h"
#include "device/DeviceRegistry.h"
#include "device/EventCounter.h"

#include <QObject>

class DeviceChangeHandler;
class DeviceNotifier;
class devices_handler;

// The device state the application owns: the library binding, the attached devices and the
// system's device notifications. Library callbacks arrive on the library's thread and are
// brought to this object's thread (queued) before they touch the state or emit anything.
// Everything leaves through signals; nothing here talks to the page directly.
class DeviceManager : public QObject
{
    Q_OBJECT
public:
    // Binds librizer.so in the application directory and the system's device notifications.
    explicit DeviceManager(QObject *parent = nullptr);
    // Takes the given binding and notification source (both become children of this object).
    DeviceManager(devices_handler *handler, DeviceNotifier *notifier, QObject *parent = nullptr);

    // Start-up: first refresh, product lookup of every attached device (in DeviceID order),
    // then device notifications.
    void start();
    // Rebuilds the device map from the library's list.
    void refresh();

    devices_handler *handler() const { return m_handler; }
    const DeviceRegistry &registry() const { return m_registry; }
    DeviceEntry firstDevice() const { return m_registry.firstDevice(); }

signals:
    // 1 = removed, 2 = arrived (other makers' devices), or the library's event code.
    void devicesChanged(int code);
    // Eight bytes of a data report as 16 lower-case hexadecimal digits.
    void deviceData(const QString &hex);
    // Product lookup, arrival check: another maker's device (its joined ids) came.
    void productLookupRequested(const QString &deviceId, const QString &interfaceName);
    // Product lookup, library-device check: a device of the maker is attached.
    void libraryDeviceLookupRequested(const DeviceEntry &entry);
    // Input capture should rescan its key maps.
    void inputRescanRequested();

private slots:
    void onLibraryEvent(quint32 event);
    void onLibraryData(const QByteArray &report);

private:
    devices_handler *m_handler;
    DeviceNotifier *m_notifier;
    DeviceChangeHandler *m_changeHandler;
    DeviceRegistry m_registry;
    EventCounter m_eventCounter;
};
