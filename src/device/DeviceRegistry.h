#pragma once

#include "device/DeviceEntry.h"
#include "device/DeviceListBuffer.h"

#include <QHash>
#include <QMap>
#include <QStringList>

// The device state of the application: the attached devices by DeviceID (rebuilt on every
// refresh), how often each DeviceID was sighted and the SID of every vendor device seen since
// start. The last two only grow.
class DeviceRegistry
{
public:
    void refresh(const QVector<DeviceListItem> &items);
    // The entry that came or went between two device maps: from the new map when it grew, else
    // from the old one; the latest in key order when several did; empty when none did.
    static DeviceEntry changeBetween(const QMap<QString, DeviceEntry> &before,
                                     const QMap<QString, DeviceEntry> &after);

    const QMap<QString, DeviceEntry> &devices() const { return m_devices; }
    // The entry with the smallest DeviceID, empty when no device is attached.
    DeviceEntry firstDevice() const;
    int sightings(const QString &deviceId) const { return m_sightings.value(deviceId); }
    const QStringList &vendorIds() const { return m_vendorIds; }

private:
    QMap<QString, DeviceEntry> m_devices;
    QHash<QString, int> m_sightings;
    QStringList m_vendorIds;
};
