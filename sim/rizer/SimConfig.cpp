/*
 * Turns the simulator's JSON file into a SimConfig: loadSimConfig reads the timing values, the
 * boot loader owner and each entry of devices, and deviceSpec fills one device, its zeroed memory,
 * initial memory blocks and properties. Numeric fields accept JSON numbers or decimal or
 * 0x-prefixed hex strings through simNumber; a missing or unreadable one takes a fallback.
 */
#include "SimConfig.h"

#include "JsonFile.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

quint32 numberValue(const QJsonValue &value, quint32 fallback)
{
    // A JSON number is truncated toward zero: 4.9 gives 4.
    if (value.isDouble())
        return static_cast<quint32>(value.toDouble());
    if (value.isString())
        return simNumber(value.toString());
    return fallback;
}

SimDeviceSpec deviceSpec(const QJsonObject &object)
{
    SimDeviceSpec device;
    device.deviceId = object.value(QStringLiteral("DeviceID")).toString();
    device.version = object.value(QStringLiteral("Version")).toString();
    device.sn = object.value(QStringLiteral("SN")).toString();
    device.mask = object.value(QStringLiteral("MASK")).toString();
    device.vendorId = numberValue(object.value(QStringLiteral("vendorId")), 0);
    device.productId = numberValue(object.value(QStringLiteral("productId")), 0);
    device.devicePath = object.value(QStringLiteral("DevicePath")).toString();
    device.hardwareId = object.value(QStringLiteral("HardwareID")).toString();
    // Without updatedVersion, a finished update leaves the version as it was.
    device.updatedVersion = object.value(QStringLiteral("updatedVersion")).toString(device.version);
    device.present = object.value(QStringLiteral("present")).toBool(true);
    // Memory starts zero-filled, 65536 bytes unless memorySize says otherwise.
    device.memory = QByteArray(static_cast<int>(numberValue(object.value(QStringLiteral("memorySize")), 65536)), '\0');
    const QJsonArray blocks = object.value(QStringLiteral("memory")).toArray();
    for (const QJsonValue &block : blocks) {
        const QJsonObject b = block.toObject();
        const quint32 address = numberValue(b.value(QStringLiteral("address")), 0);
        const QByteArray bytes = QByteArray::fromHex(b.value(QStringLiteral("bytes")).toString().toLatin1());
        // A block that would run past the end is skipped whole: with 65536 bytes of memory, 4
        // bytes at address 65534 would end at 65538, so they are not written.
        if (address + static_cast<quint32>(bytes.size()) <= static_cast<quint32>(device.memory.size()))
            device.memory.replace(static_cast<int>(address), bytes.size(), bytes);
    }
    const QJsonObject props = object.value(QStringLiteral("props")).toObject();
    // Property keys go through simNumber, so "0x10" and "16" name the same property; each value is
    // a hex string of bytes.
    for (auto it = props.begin(); it != props.end(); ++it)
        device.props.insert(static_cast<qint32>(simNumber(it.key())), QByteArray::fromHex(it.value().toString().toLatin1()));
    return device;
}

} // namespace

quint32 simNumber(const QString &text)
{
    bool ok = false;
    const QString t = text.trimmed();
    // "0x1D57" and "7511" both give 7511; text that is not a whole number, such as "12abc" or an
    // empty string, gives 0.
    const quint32 value = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toUInt(&ok, 16)
                                                                                   : t.toUInt(&ok, 10);
    return ok ? value : 0;
}

bool loadSimConfig(const QString &path, SimConfig *config, QString *error)
{
    QJsonObject root;
    if (!readJsonObjectFile(path, &root, error))
        return false;
    const QJsonObject timing = root.value(QStringLiteral("timing")).toObject();
    // Starting from the defaults keeps every missing timing key at its default, and *config is
    // replaced only once the whole file was read.
    SimConfig loaded;
    loaded.timings.bootDelayMs = timing.value(QStringLiteral("bootDelayMs")).toInt(loaded.timings.bootDelayMs);
    loaded.timings.returnDelayMs = timing.value(QStringLiteral("returnDelayMs")).toInt(loaded.timings.returnDelayMs);
    loaded.timings.eventsPerChange =
        timing.value(QStringLiteral("eventsPerChange")).toInt(loaded.timings.eventsPerChange);
    loaded.bootLoaderOwner = root.value(QStringLiteral("bootLoader")).toString();
    const QJsonArray devices = root.value(QStringLiteral("devices")).toArray();
    for (const QJsonValue &device : devices)
        loaded.devices.append(deviceSpec(device.toObject()));
    *config = loaded;
    return true;
}
