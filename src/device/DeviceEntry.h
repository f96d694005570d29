#pragma once

#include <QMetaType>
#include <QString>

// One attached device of the maker, keyed by DeviceID in the device map.
struct DeviceEntry {
    QString DeviceID;
    QString SN;
    QString Version;
    QString HardwareID;
    QString DevicePath;
    QString MASK;
    // Room for the product record's type and name; the device list leaves them empty.
    QString ProductType;
    QString ProductName;

    bool operator==(const DeviceEntry &other) const
    {
        return DeviceID == other.DeviceID && SN == other.SN && Version == other.Version
               && HardwareID == other.HardwareID && DevicePath == other.DevicePath && MASK == other.MASK
               && ProductType == other.ProductType && ProductName == other.ProductName;
    }
};

Q_DECLARE_METATYPE(DeviceEntry)
