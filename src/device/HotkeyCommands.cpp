/*
 * Serves the page's hotkey commands, with DeviceHotkeys holding the live bindings and conf.xml
 * product records giving names and keeping the result. getHotKey binds each device's hotkey and
 * then lists every entry as a compact JSON array. setHotKey rebinds first, then writes the new
 * hotkey into the record's GHotKey attribute and replies with the text that rebind returned.
 */
#include "device/HotkeyCommands.h"

#include "device/DeviceHotkeys.h"
#include "device/ProductRecords.h"
#include "profiles/ConfStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

HotkeyCommands::HotkeyCommands(DeviceHotkeys &hotkeys, ConfStore &conf) : m_hotkeys(hotkeys), m_conf(conf) {}

void HotkeyCommands::getHotKey(const CommandArgs &, const CallbackPtr &callback)
{
    m_hotkeys.bindDeviceHotkeys();
    const ProductRecords products(m_conf.getConfText());
    // When conf.xml cannot be loaded, the callback gets no reply at all.
    if (!products.loaded())
        return;
    QJsonArray list;
    const QMap<QString, DeviceHotkeys::Entry> &entries = m_hotkeys.hotkeyList();
    for (auto entry = entries.constBegin(); entry != entries.constEnd(); ++entry) {
        // One object per entry, in ascending deviceId order because hotkeyList is a QMap;
        // deviceName is empty when the record lacks productCN.
        list.append(QJsonObject{{QStringLiteral("deviceId"), entry.key()},
                                {QStringLiteral("deviceName"), products.attribute(entry.key(), "productCN")},
                                {QStringLiteral("hotkey"), entry.value().hotkey},
                                {QStringLiteral("isconflict"), entry.value().result}});
    }
    replySuccess(callback, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

void HotkeyCommands::setHotKey(const CommandArgs &args, const CallbackPtr &callback)
{
    // A missing argument also leaves the callback unanswered.
    if (!Args::hasAll(args, {"deviceId", "hotkey"}))
        return;
    const QString deviceId = Args::text(args, "deviceId");
    const QString hotkey = Args::text(args, "hotkey");
    // The rebind runs before the record check, so a device without a product record is still
    // rebound even though the page is told of failure.
    const QString result = m_hotkeys.rebind(deviceId, hotkey);
    if (!ProductRecords(m_conf.getConfText()).productInfo(deviceId)) {
        replyFailure(callback, 0, QStringLiteral("can't find deviceInfo"));
        return;
    }
    const QByteArray id = deviceId.toUtf8();
    const QByteArray text = hotkey.toUtf8();
    // If no conf node under root has this deviceId, pugixml yields null nodes and a null
    // attribute, and nothing is written.
    m_conf.editConfText([&](pugi::xml_document &document) {
        pugi::xml_node info =
            document.child("root").find_child_by_attribute("conf", "deviceId", id.constData()).child("productInfo");
        // Only an attribute the record has is changed; the product lookup always writes GHotKey.
        if (pugi::xml_attribute attribute = info.attribute("GHotKey"))
            attribute.set_value(text.constData());
    });
    replySuccess(callback, result);
}
