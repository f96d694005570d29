/*
 * Maps a product's device name to its page folder and that folder's configuration.xml, and gives
 * empty for any name that is not one plain path component.
 */
#include "device/DevicePageFolder.h"

#include "common/PagePaths.h"

namespace DevicePageFolder {

QString path(const QString &device)
{
    // Each of these would let the name climb out of view/device/ or reach a nested path.
    if (device.isEmpty() || device == QLatin1String(".") || device == QLatin1String("..")
        || device.contains(QLatin1Char('/')) || device.contains(QLatin1Char('\\')) || device.contains(QChar(0)))
        return QString();
    return PagePaths::insideAppDirectory(QStringLiteral("view/device/") + device);
}

QString configurationXml(const QString &device)
{
    const QString folder = path(device);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/xml/configuration.xml");
}

} // namespace DevicePageFolder
