#include "platform/HidEnumerator.h"

#include "platform/HidEnumerator_Fake.h"

#include "platform/UsbIds.h"

#include <libudev.h>

namespace {

// The owning hid device's "HID_ID=0003:0000046D:0000C52B" -> "vid_046d&pid_c52b".
QString idsOfHidraw(udev_device *hidraw)
{
    udev_device *hid = udev_device_get_parent_with_subsystem_devtype(hidraw, "hid", nullptr);
    if (!hid)
        return QString();
    const QStringList parts =
        QString::fromLatin1(udev_device_get_property_value(hid, "HID_ID")).split(QLatin1Char(':'));
    if (parts.size() != 3)
        return QString();
    quint32 vid = 0;
    quint32 pid = 0;
    if (!UsbIds::parsePair(parts.at(1), parts.at(2), &vid, &pid))
        return QString();
    return QStringLiteral("vid_%1&pid_%2").arg(UsbIds::hex4(vid), UsbIds::hex4(pid));
}

class UdevHidEnumerator : public HidEnumerator
{
public:
    bool listInterfaces(QStringList *paths) override
    {
        paths->clear();
        udev *context = udev_new();
        if (!context)
            return false;
        udev_enumerate *enumerate = udev_enumerate_new(context);
        if (!enumerate || udev_enumerate_add_match_subsystem(enumerate, "hidraw") < 0
            || udev_enumerate_scan_devices(enumerate) < 0) {
            if (enumerate)
                udev_enumerate_unref(enumerate);
            udev_unref(context);
            return false;
        }
        udev_list_entry *entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate))
        {
            udev_device *device = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
            if (!device)
                continue;
            paths->append(QStringLiteral("\\\\?\\hid#%1#%2")
                              .arg(idsOfHidraw(device), QString::fromLatin1(udev_device_get_sysname(device))));
            udev_device_unref(device);
        }
        udev_enumerate_unref(enumerate);
        udev_unref(context);
        return true;
    }
};

} // namespace

std::unique_ptr<HidEnumerator> HidEnumerator::createSystem()
{
    // Simulated devices of other makers for demos and end-to-end tests, "1234:ABCD,5678:EF01"
    // (vendor:product), listed instead of the machine's.
    const QString simulated = qEnvironmentVariable("VELMORA_FAKE_HID");
    if (!simulated.isEmpty()) {
        QStringList paths;
        for (const QString &ids : simulated.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList pair = ids.trimmed().toLower().split(QLatin1Char(':'));
            if (pair.size() == 2)
                paths.append(QStringLiteral("\\\\?\\hid#vid_%1&pid_%2#simulated").arg(pair.at(0), pair.at(1)));
        }
        return std::make_unique<FakeHidEnumerator>(paths);
    }
    return std::make_unique<UdevHidEnumerator>();
}
