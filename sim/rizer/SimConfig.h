#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVector>

// One simulated device as the JSON file describes it.
struct SimDeviceSpec {
    QString deviceId;
    QString version;
    QString sn;
    QString mask;
    quint32 vendorId = 0;
    quint32 productId = 0;
    QString devicePath;
    QString hardwareId;
    // The version the device reports after a successful firmware update.
    QString updatedVersion;
    bool present = true;
    QByteArray memory;               // the whole byte-addressed memory
    QMap<qint32, QByteArray> props;  // property ID -> value
};

struct SimTimings {
    int bootDelayMs = 2000;    // reset -> boot device present; negative: it never appears
    int returnDelayMs = 1000;  // finish -> device back with its new version
    int eventsPerChange = 5;   // library events per plug or unplug
};

struct SimConfig {
    SimTimings timings;
    QVector<SimDeviceSpec> devices;
    // DeviceID of a device that starts waiting in its boot loader (an update that never ended).
    QString bootLoaderOwner;
};

// Reads the simulator's JSON file; false with a reason when it cannot be used.
bool loadSimConfig(const QString &path, SimConfig *config, QString *error);

// "0x1d57", "7511" or a JSON number.
quint32 simNumber(const QString &text);
