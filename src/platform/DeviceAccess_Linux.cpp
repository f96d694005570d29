/*
 * Builds the no-access failure texts and finds the maker's hidraw nodes that this user cannot open
 * for reading and writing. Every text begins with the same prefix, which is how isNoAccessText
 * recognises any of them. Each text ends with a fix command chosen by node kind: group membership
 * for other makers' input devices, and the packaged access helper for the rest.
 */
#include "platform/DeviceAccess.h"

#include "common/AppDirectory.h"
#include "platform/HidrawDevices.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace {

const char kNoAccess[] = "no access to ";

bool isMakersDevice(const HidrawDevice &device)
{
    // Any product with the main vendor id counts; with the boot vendor id, only the boot loader's
    // product does.
    return device.vendorId == VELMORA_USB_VENDOR_ID
           || (device.vendorId == VELMORA_BOOT_VENDOR_ID && device.productId == VELMORA_BOOT_PRODUCT_ID);
}

QString userName()
{
    const passwd *entry = getpwuid(getuid());
    // Falls back to the USER variable when the password database has no entry for the uid.
    return entry ? QString::fromLocal8Bit(entry->pw_name) : qEnvironmentVariable("USER");
}

QString fixCommand(DeviceAccess::Node kind)
{
    if (kind == DeviceAccess::Node::InputDevice)
        return QStringLiteral("sudo usermod -aG input %1 (then log in again)").arg(userName());
    return QStringLiteral("sudo ") + AppDirectory::programFilePath(QStringLiteral("velmora-device-access"));
}

} // namespace

namespace DeviceAccess {

bool isAccessError(int error)
{
    return error == EACCES || error == EPERM;
}

QString noAccessText(Node kind, const QString &node, int error)
{
    return QStringLiteral("%1%2 (%3); to fix it run: %4")
        .arg(QLatin1String(kNoAccess), node, QString::fromLocal8Bit(std::strerror(error)), fixCommand(kind));
}

bool isNoAccessText(const QString &text)
{
    return text.startsWith(QLatin1String(kNoAccess));
}

QStringList inaccessibleMakerDevices()
{
    QStringList problems;
    QVector<HidrawDevice> devices;
    HidrawDevices::list(&devices);
    for (const HidrawDevice &device : devices) {
        if (!isMakersDevice(device) || device.deviceNode.isEmpty())
            continue;
        // Only permission errors are reported; a node that fails for any other reason is skipped.
        // errno is read straight after access, before any call that could change it.
        if (::access(QFile::encodeName(device.deviceNode).constData(), R_OK | W_OK) != 0 && isAccessError(errno))
            problems.append(noAccessText(Node::MakerDevice, device.deviceNode, errno));
    }
    return problems;
}

} // namespace DeviceAccess
