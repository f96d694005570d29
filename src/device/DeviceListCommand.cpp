/*
 * Answers the page's device list request. It parses the library's device list and loads conf.xml
 * from the application directory. Each device is joined with the product record found under the
 * root element by its deviceId. Only devices with an ID, a page name and an existing view folder
 * are listed, and each listed device emits a checkDevice message. The reply is hand-built JSON
 * that keeps the page's member order. The keyboard and mouse product types seen are reported once,
 * after the loop.
 */
#include "device/DeviceListCommand.h"

#include "common/AppDirectory.h"
#include "common/LogCategories.h"
#include "device/DeviceListBuffer.h"
#include "device/devices_handler.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <pugixml.hpp>

namespace {

// The product record's attributes that the page receives, in the order it receives them.
const char *const kProductFields[] = {"productType", "productCategory", "productName",
                                      "productCN",   "description",     "device"};

struct ListedDevice {
    DeviceListItem item;
    QHash<QString, QString> product; // empty for a device without a product record
};

// The product record of conf.xml, when the device has a conf element.
QHash<QString, QString> productInfo(const pugi::xml_node &root, const QString &deviceId)
{
    QHash<QString, QString> product;
    // The first child of root whose deviceId attribute equals the device ID is the device's conf
    // element.
    const pugi::xml_node conf = root.find_child_by_attribute("deviceId", deviceId.toUtf8().constData());
    if (!conf)
        return product;
    const pugi::xml_node info = conf.find_child_by_attribute("name", "产品信息");
    // If the info element is missing, pugixml's empty node gives empty attribute values. The
    // device then has all six fields, each empty, rather than an empty record.
    for (const char *field : kProductFields)
        product.insert(QLatin1String(field), QString::fromUtf8(info.attribute(field).value()));
    return product;
}

QString quoted(const QString &text)
{
    // Serialising a one-element array and dropping the brackets yields an escaped, quoted JSON
    // string; for example, a"b becomes "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString member(const char *name, const QString &value)
{
    return quoted(QLatin1String(name)) + QLatin1Char(':') + quoted(value);
}

// Compact JSON with the members in the page's order (QJsonObject would sort them).
QString jsonText(const QList<ListedDevice> &devices)
{
    QStringList objects;
    for (const ListedDevice &device : devices) {
        const DeviceListItem &item = device.item;
        QStringList members{member("DeviceID", item.DeviceID), member("DevicePath", item.DevicePath),
                            member("HardwareID", item.HardwareID), member("SN", item.SN),
                            member("Version", item.Version), member("MASK", item.MASK)};
        for (const char *field : kProductFields)
            members.append(member(field, device.product.value(QLatin1String(field))));
        objects.append(QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}'));
    }
    return QLatin1Char('[') + objects.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace

DeviceListCommand::DeviceListCommand(devices_handler &handler, QObject *parent) : QObject(parent), m_handler(handler)
{
}

void DeviceListCommand::getDevicesList(const CommandArgs &, const CallbackPtr &callback)
{
    const QVector<DeviceListItem> items = DeviceListBuffer::parse(m_handler.queryDevices());

    pugi::xml_document doc;
    const QString confPath = AppDirectory::confFilePath();
    // A conf.xml that fails to load makes the whole command fail, even when devices were found.
    if (!doc.load_file(QFile::encodeName(confPath).constData())) {
        replyFailure(callback, 0, QStringLiteral("queryProfile load xml file failed!"));
        return;
    }
    const pugi::xml_node root = doc.child("root");

    QList<ListedDevice> listed;
    bool keyboard = false;
    bool mouse = false;
    for (const DeviceListItem &item : items) {
        const ListedDevice device{item, productInfo(root, item.DeviceID)};
        // Entries without a DeviceID are dropped before they can affect the flags or the list.
        if (item.DeviceID.isEmpty())
            continue;
        const QString productType = device.product.value(QStringLiteral("productType"));
        // The flags are set from the product type before the page folder check, so an unlisted
        // keyboard or mouse still counts.
        mouse = mouse || productType == QLatin1String("mouse");
        keyboard = keyboard || productType == QLatin1String("keyboard");

        const QString pageName = device.product.value(QStringLiteral("device"));
        const QString folder = AppDirectory::path() + QStringLiteral("/view/device/") + pageName;
        qCDebug(lcDevice).noquote() << "devicePath==============" << folder;
        // A device whose record names no page, or whose folder under view/device does not exist,
        // is left out of the reply.
        if (pageName.isEmpty() || !QDir(folder).exists())
            continue;
        emit browserMessage(QStringLiteral("checkDevice,") + pageName);
        listed.append(device);
    }
    // Emitted on every successful run, with both flags false when no keyboard or mouse was seen.
    emit captureFlagsCleared(keyboard, mouse);
    replySuccess(callback, jsonText(listed));
}
