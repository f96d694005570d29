#pragma once

#include <QString>

// The page folder of a device view, application directory + "/view/device/" + the product's
// "device" name. The name comes from conf.xml, which other programs and the vendor server feed:
// only a plain folder name is accepted, and the folder must lie inside the application
// directory also once symbolic links are resolved.
namespace DevicePageFolder {

// Empty for a name that is empty or not a plain folder name ("..", "a/b"), or a folder
// outside the application directory.
QString path(const QString &device);
// The view's key maps: <folder>/xml/configuration.xml; empty like path().
QString configurationXml(const QString &device);

} // namespace DevicePageFolder
