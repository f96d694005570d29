/*
 * Filters device-interface notifications and turns those about other makers' devices into signals.
 * Arrival emits devicesChanged(2), a product lookup and an input rescan. Removal complete emits
 * devicesChanged(1) and a rescan. Pending removals and every other event are only logged.
 */
#include "device/DeviceChangeHandler.h"

#include "common/LogCategories.h"
#include "device/DeviceIdText.h"
#include "device/DeviceRegistry.h"
#include "platform/DeviceNotifier.h"

DeviceChangeHandler::DeviceChangeHandler(const DeviceRegistry &registry, QObject *parent)
    : QObject(parent), m_registry(registry)
{
}

bool DeviceChangeHandler::otherMakersDevice(int deviceType, const QString &interfaceName, QString *deviceId) const
{
    // Notifications that are not about a device interface leave deviceId untouched and are
    // ignored.
    if (deviceType != DeviceNotifier::DeviceInterfaceType)
        return false;
    *deviceId = DeviceIdText::fromInterfaceName(interfaceName);
    // The joined vendor and product id text is compared with the registry's vendor ids; a match
    // marks the device as the maker's own.
    return !m_registry.vendorIds().contains(*deviceId);
}

void DeviceChangeHandler::handle(int event, int deviceType, const QString &interfaceName)
{
    QString deviceId;
    switch (event) {
    case DeviceNotifier::Arrival:
        qCDebug(lcDevice) << "DBT_DEVICEARRIVAL case";
        if (!otherMakersDevice(deviceType, interfaceName, &deviceId))
            return;
        emit devicesChanged(2);
        emit productLookupRequested(deviceId, interfaceName);
        emit inputRescanRequested();
        return;
    case DeviceNotifier::RemoveComplete:
        qCDebug(lcDevice) << "DBT_DEVICEREMOVECOMPLETE case";
        if (!otherMakersDevice(deviceType, interfaceName, &deviceId))
            return;
        emit devicesChanged(1);
        emit inputRescanRequested();
        return;
    case DeviceNotifier::RemovePending:
        qCDebug(lcDevice) << "DBT_DEVICEREMOVEPENDING case";
        return;
    default:
        qCDebug(lcDevice) << "Went to Default case";
        return;
    }
}
