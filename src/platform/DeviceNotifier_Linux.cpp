#include "platform/DeviceNotifier.h"

#include "platform/UdevUsb.h"
#include "platform/UsbIds.h"

#include <QHash>
#include <QSocketNotifier>

#include <libudev.h>

namespace {

// "PRODUCT=46d/c52b/1201" (hex, unpadded) -> "VID_046D&PID_C52B", with "&MI_02" for an interface
// of a composite device; empty when the ids are absent.
QString idsText(udev_device *interface)
{
    const QStringList parts =
        QString::fromLatin1(udev_device_get_property_value(interface, "PRODUCT")).split(QLatin1Char('/'));
    quint32 vid = 0;
    quint32 pid = 0;
    if (!UsbIds::parsePair(parts.value(0), parts.value(1), &vid, &pid))
        return QString();
    QString ids = QStringLiteral("VID_%1&PID_%2").arg(UsbIds::hex4(vid), UsbIds::hex4(pid)).toUpper();
    const int number = UdevUsb::compositeInterfaceNumber(interface);
    if (number >= 0)
        ids += QStringLiteral("&MI_%1").arg(number, 2, 16, QLatin1Char('0')).toUpper();
    return ids;
}

int eventCode(const char *action)
{
    const QByteArray a(action ? action : "");
    if (a == "add")
        return DeviceNotifier::Arrival;
    if (a == "remove")
        return DeviceNotifier::RemoveComplete;
    return DeviceNotifier::NodesChanged;
}

// Watches USB interfaces through udev. Their uevents carry the ids on removal too (a hidraw
// node's do not), and one arrives per interface, as the system broadcast does.
class UdevDeviceNotifier : public DeviceNotifier
{
public:
    explicit UdevDeviceNotifier(QObject *parent) : DeviceNotifier(parent) {}

    ~UdevDeviceNotifier() override
    {
        delete m_notifier;
        if (m_monitor)
            udev_monitor_unref(m_monitor);
        if (m_udev)
            udev_unref(m_udev);
    }

    bool start() override
    {
        if (m_monitor)
            return true;
        m_udev = udev_new();
        if (!m_udev)
            return false;
        m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
        if (!m_monitor)
            return false;
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "usb", "usb_interface");
        if (udev_monitor_enable_receiving(m_monitor) < 0)
            return false;
        m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { receive(); });
        return true;
    }

private:
    void receive()
    {
        udev_device *device = udev_monitor_receive_device(m_monitor);
        if (!device)
            return;
        const int event = eventCode(udev_device_get_action(device));
        const QString sysName = QString::fromLatin1(udev_device_get_sysname(device));
        // A removed interface's sysfs is gone: it is named as it arrived.
        QString name = event == RemoveComplete ? m_arrived.take(sysName) : QString();
        if (name.isEmpty()) {
            const bool hid = QByteArray(udev_device_get_property_value(device, "INTERFACE")).startsWith("3/");
            name = QStringLiteral("\\\\?\\%1#%2#%3")
                       .arg(hid ? QStringLiteral("HID") : QStringLiteral("USB"), idsText(device), sysName);
        }
        if (event == Arrival)
            m_arrived.insert(sysName, name);
        udev_device_unref(device);
        emit deviceChange(event, DeviceInterfaceType, name);
    }

    QHash<QString, QString> m_arrived; // interface -> the name it arrived with

    udev *m_udev = nullptr;
    udev_monitor *m_monitor = nullptr;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace

DeviceNotifier *DeviceNotifier::createSystem(QObject *parent)
{
    return new UdevDeviceNotifier(parent);
}
