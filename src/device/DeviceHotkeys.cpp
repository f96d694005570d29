/*
 * Keeps one global shortcut per attached device, read from the product records of the
 * configuration text. bindDeviceHotkeys adds entries only for device IDs it has not seen. rebind
 * changes a known device's key sequence. When a shortcut fires, the sender is mapped back to its
 * device ID. The device's page folder is then resolved, and a pop-up of its settings page is
 * requested. m_list and m_shortcuts are both keyed by device ID, but only devices that had or were
 * given a hotkey have a shortcut object.
 */
#include "device/DeviceHotkeys.h"

#include "common/LogCategories.h"
#include "device/DeviceManager.h"
#include "device/DevicePageFolder.h"
#include "device/ProductRecords.h"
#include "platform/QxtGlobalShortcut.h"
#include "profiles/ConfStore.h"

#include <QKeySequence>

DeviceHotkeys::DeviceHotkeys(DeviceManager &devices, const ConfStore &conf, QObject *parent)
    : QObject(parent), m_devices(devices), m_conf(conf)
{
}

void DeviceHotkeys::bindDeviceHotkeys()
{
    m_devices.refresh();
    const ProductRecords products(m_conf.getConfText());
    for (const QString &deviceId : m_devices.registry().devices().keys()) {
        // Devices already listed keep their entry and shortcut, so repeated calls do not register
        // shortcuts twice.
        if (m_list.contains(deviceId))
            continue;
        const QString hotkey = products.attribute(deviceId, "GHotKey");
        if (hotkey.isEmpty()) {
            // A device without a GHotKey gets a listed entry reporting "1" but no shortcut object;
            // rebind creates one later.
            m_list.insert(deviceId, {QString(), QStringLiteral("1")});
            continue;
        }
        m_list.insert(deviceId, {hotkey, registered(createShortcut(deviceId), hotkey)});
    }
}

QString DeviceHotkeys::rebind(const QString &deviceId, const QString &hotkey)
{
    if (!m_list.contains(deviceId))
        return QStringLiteral("0");
    QxtGlobalShortcut *shortcut = m_shortcuts.value(deviceId);
    // This covers devices listed without a hotkey at bind time.
    if (!shortcut)
        shortcut = createShortcut(deviceId);
    const QString result = registered(shortcut, hotkey);
    // The new text and its result are stored even when registration failed ("0").
    m_list.insert(deviceId, {hotkey, result});
    return result;
}

QxtGlobalShortcut *DeviceHotkeys::createShortcut(const QString &deviceId)
{
    auto *shortcut = new QxtGlobalShortcut(this);
    connect(shortcut, &QxtGlobalShortcut::activated, this, &DeviceHotkeys::deviceHotKeyActive);
    m_shortcuts.insert(deviceId, shortcut);
    return shortcut;
}

QString DeviceHotkeys::registered(QxtGlobalShortcut *shortcut, const QString &hotkey)
{
    // The text is read in portable form, for example "Ctrl+Shift+F1"; the result is "1" only when
    // setShortcut accepts it.
    return shortcut->setShortcut(QKeySequence(hotkey, QKeySequence::PortableText)) ? QStringLiteral("1")
                                                                                    : QStringLiteral("0");
}

void DeviceHotkeys::deviceHotKeyActive()
{
    // key() returns an empty ID when the sender is not a known shortcut. The check below then
    // drops the activation.
    const QString deviceId = m_shortcuts.key(qobject_cast<QxtGlobalShortcut *>(sender()));
    const ProductRecords products(m_conf.getConfText());
    const QString folder = DevicePageFolder::path(products.attribute(deviceId, "device"));
    qCDebug(lcDevice).noquote() << "device hotkey of" << deviceId << "page folder" << folder;
    if (deviceId.isEmpty() || folder.isEmpty())
        return;
    emit popupRequested(QUrl::fromLocalFile(folder + QStringLiteral("/seting.html")), kPopupSize);
}
