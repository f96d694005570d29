/*
 * Builds a new KeyMapSet on every call. It holds the binding's vendor ids, one map per scanned HID
 * device of another maker whose product record names an existing view file, and the generic
 * keyboard and mouse maps from the profile cache. The set is returned as shared const data, so the
 * filter thread can keep an older set while a newer one is loaded.
 */
#include "device/KeyMapLoader.h"

#include "common/PagePaths.h"
#include "common/LogCategories.h"
#include "device/ConfigurationXml.h"
#include "device/DevicePageFolder.h"
#include "device/ProductRecords.h"
#include "device/devices_handler.h"
#include "profiles/ConfStore.h"
#include "profiles/ProfileStore.h"

#include <QFileInfo>

KeyMapLoader::KeyMapLoader(devices_handler &devices, const ConfStore &conf, ProfileStore &profiles)
    : m_devices(devices), m_conf(conf), m_profiles(profiles)
{
}

QString KeyMapLoader::genericKeyboardPath()
{
    return PagePaths::insideAppDirectory(QString::fromUtf8("view/device/我的键盘/xml/configuration.xml"));
}

QString KeyMapLoader::genericMousePath()
{
    return PagePaths::insideAppDirectory(QString::fromUtf8("view/device/我的鼠标/xml/configuration.xml"));
}

std::shared_ptr<const KeyMapSet> KeyMapLoader::load() const
{
    auto maps = std::make_shared<KeyMapSet>();
    maps->vendorIds = m_devices.vendorIds();
    const ProductRecords products(m_conf.getConfText());
    for (const OtherHidRecord &device : m_devices.scanOtherHid()) {
        // The record key is vendor id and product id joined with no separator: "046D" and "C52B"
        // give "046DC52B".
        const QString view = products.attribute(device.vendorId + device.productId, "device");
        const QString path = DevicePageFolder::configurationXml(view);
        // A device with no view, a rejected view name or no file is skipped, so mapFor falls back
        // to the generic maps for it.
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        // loadProfile has to run before cachedText so that the cache holds this file's text.
        m_profiles.loadProfile(path);
        // This key form is the one mapFor looks for inside the upper-cased hardware ID.
        const QString key = QStringLiteral("VID_") + device.vendorId + QStringLiteral("&PID_") + device.productId;
        qCDebug(lcDevice).noquote() << "key map of" << key << "from" << path;
        maps->deviceMaps.append({key, ConfigurationXml::parse(m_profiles.cachedText(path))});
    }
    maps->keyboard = ConfigurationXml::parse(m_profiles.cachedText(genericKeyboardPath()));
    maps->mouse = ConfigurationXml::parse(m_profiles.cachedText(genericMousePath()));
    return maps;
}
