#include "device/DeviceListCommand.h"

#include "common/AppDirectory.h"
#include "device/DeviceListBuffer.h"
#include "device/devices_handler.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <pugixml.hpp>

namespace {

const char *const kProductFields[] = {"productType", "productCategory", "productName",
                                      "productCN",   "description",     "device"};

struct ListedDevice {
    QList<QPair<QString, QString>> fields; // in the order the page receives them
    QString value(const QString &key) const
    {
        for (const auto &field : fields) {
            if (field.first == key)
                return field.second;
        }
        return QString();
    }
    void set(const QString &key, const QString &text)
    {
        for (auto &field : fields) {
            if (field.first == key)
                field.second = text;
        }
    }
};

ListedDevice deviceObject(const DeviceListItem &item)
{
    ListedDevice device;
    device.fields = {{QStringLiteral("DeviceID"), item.DeviceID},     {QStringLiteral("DevicePath"), item.DevicePath},
                     {QStringLiteral("HardwareID"), item.HardwareID}, {QStringLiteral("SN"), item.SN},
                     {QStringLiteral("Version"), item.Version},       {QStringLiteral("MASK"), item.MASK}};
    for (const char *field : kProductFields)
        device.fields.append({QLatin1String(field), QString()});
    return device;
}

// The product record of conf.xml, when the device has a conf element.
void copyProductInfo(const pugi::xml_node &root, ListedDevice *device)
{
    const QByteArray id = device->value(QStringLiteral("DeviceID")).toUtf8();
    const pugi::xml_node conf = root.find_child_by_attribute("deviceId", id.constData());
    if (!conf)
        return;
    const pugi::xml_node productInfo = conf.find_child_by_attribute("name", "产品信息");
    for (const char *field : kProductFields)
        device->set(QLatin1String(field), QString::fromUtf8(productInfo.attribute(field).value()));
}

// Compact JSON with the members in the order given (QJsonObject would sort them).
QString jsonText(const QList<ListedDevice> &devices)
{
    auto quoted = [](const QString &text) {
        const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(array.mid(1, array.size() - 2));
    };
    QStringList objects;
    for (const ListedDevice &device : devices) {
        QStringList members;
        for (const auto &field : device.fields)
            members.append(quoted(field.first) + QLatin1Char(':') + quoted(field.second));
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
    const QString confPath = AppDirectory::path() + QStringLiteral("/Resources/profiles/conf.xml");
    if (!doc.load_file(QFile::encodeName(confPath).constData())) {
        replyFailure(callback, 0, QStringLiteral("queryProfile load xml file failed!"));
        return;
    }
    const pugi::xml_node root = doc.child("root");

    QList<ListedDevice> listed;
    bool keyboard = false;
    bool mouse = false;
    for (const DeviceListItem &item : items) {
        ListedDevice device = deviceObject(item);
        copyProductInfo(root, &device);
        if (item.DeviceID.isEmpty())
            continue;
        const QString productType = device.value(QStringLiteral("productType"));
        mouse = mouse || productType == QLatin1String("mouse");
        keyboard = keyboard || productType == QLatin1String("keyboard");

        const QString pageName = device.value(QStringLiteral("device"));
        const QString folder = AppDirectory::path() + QStringLiteral("/view/device/") + pageName;
        qDebug().noquote() << "devicePath==============" << folder;
        if (pageName.isEmpty() || !QDir(folder).exists())
            continue;
        emit browserMessage(QStringLiteral("checkDevice,") + pageName);
        listed.append(device);
    }
    emit captureFlagsCleared(keyboard, mouse);
    replySuccess(callback, jsonText(listed));
}
