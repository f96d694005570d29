/*
 * Keeps the attached-device map rebuilt from each library list, a sighting count per DeviceID and
 * the vendor SIDs seen so far. It also finds the entry that differs between two maps.
 * changeBetween is static and compares snapshots that the caller keeps.
 */
#include "device/DeviceRegistry.h"

#include "common/LogCategories.h"
#include "device/DeviceIdText.h"

namespace {

DeviceEntry entryOf(const DeviceListItem &item)
{
    // Only the listed fields are copied; vendorId and productId go into the SID and never into the
    // entry.
    DeviceEntry entry;
    entry.DeviceID = item.DeviceID;
    entry.SN = item.SN;
    entry.Version = item.Version;
    entry.HardwareID = item.HardwareID;
    entry.DevicePath = item.DevicePath;
    entry.MASK = item.MASK;
    return entry;
}

// The latest entry, in key order, of `from` whose DeviceID `other` lacks.
DeviceEntry latestMissing(const QMap<QString, DeviceEntry> &from, const QMap<QString, DeviceEntry> &other)
{
    DeviceEntry found;
    for (auto it = from.cbegin(); it != from.cend(); ++it) {
        // Later keys overwrite found, so the last missing key wins: with from {A,B,C} and other
        // {B}, C is returned.
        if (!other.contains(it.key()))
            found = it.value();
    }
    return found;
}

} // namespace

void DeviceRegistry::refresh(const QVector<DeviceListItem> &items)
{
    m_devices.clear();
    for (const DeviceListItem &item : items) {
        const QString sid = DeviceIdText::sid(item.vendorId, item.productId);
        qCDebug(lcDevice) << "vid=" << item.vendorId << "pid=" << item.productId;
        qCDebug(lcDevice).noquote() << "SID===" << sid;
        // An item that repeats a DeviceID replaces the earlier entry but still adds a sighting. An
        // empty DeviceID is stored but adds no SID.
        m_devices.insert(item.DeviceID, entryOf(item));
        if (!item.DeviceID.isEmpty() && !m_vendorIds.contains(sid))
            m_vendorIds.append(sid);
        // operator[] starts an unseen DeviceID at 0, so its first sighting counts 1.
        ++m_sightings[item.DeviceID];
    }
}

DeviceEntry DeviceRegistry::changeBetween(const QMap<QString, DeviceEntry> &before,
                                          const QMap<QString, DeviceEntry> &after)
{
    // With equal sizes, such as one device leaving while another arrives, the entry that left is
    // reported.
    if (after.size() > before.size())
        return latestMissing(after, before);
    return latestMissing(before, after);
}

DeviceEntry DeviceRegistry::firstDevice() const
{
    return m_devices.isEmpty() ? DeviceEntry() : m_devices.first();
}
