// libFuzzer target for the device list buffer the device library fills: the input, as it stands,
// is parsed, and, placed at the start of a library-sized buffer, becomes the answer of a device
// library (FakeRizer) to the device list command, the registry's refresh and the data callback's
// registration.
// Rules: no more entries than the buffer holds or the library allows; every text ends within its
// field; the command answers a JSON array of objects, one per listed device, each with its
// DeviceID; the registry holds one entry per DeviceID of the list (the empty one included).
#include "FuzzSupport.h"

#include "FakeRizer.h"
#include "RecordingCallback.h"
#include "common/AppDirectory.h"
#include "device/DeviceListBuffer.h"
#include "device/DeviceListCommand.h"
#include "device/DeviceRegistry.h"
#include "device/devices_handler.h"
#include "device/rizer_api.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

const char kTarget[] = "device_list_fuzzer";
const QByteArray kConf = "<?xml version=\"1.0\"?>\n<root>\n\t<client version=\"1.0.0\" />\n"
                         "\t<conf deviceId=\"VK870-0001\">\n\t\t<productInfo name=\"x\" productType=\"keyboard\" "
                         "productCategory=\"1\" productName=\"K\" productCN=\"VK870\" description=\"\" device=\"VK870\" "
                         "GHotKey=\"\" />\n\t</conf>\n</root>\n";

void checkItems(const QVector<DeviceListItem> &items, int bufferSize, const QByteArray &input)
{
    const int held = bufferSize < 2 ? 0 : (bufferSize - 2) / RIZER_LIST_ENTRY_SIZE;
    if (items.size() > RIZER_MAX_DEVICES || items.size() > held)
        FuzzSupport::fail(kTarget, QStringLiteral("%1 entries from a buffer of %2 bytes").arg(items.size()).arg(bufferSize), input);
    for (const DeviceListItem &item : items) {
        if (item.DeviceID.size() > RIZER_DEVICE_ID_SIZE || item.Version.size() > RIZER_VERSION_SIZE
            || item.SN.size() > RIZER_SN_SIZE || item.MASK.size() > RIZER_MASK_SIZE
            || item.DevicePath.size() > RIZER_WIDE_TEXT_UNITS || item.HardwareID.size() > RIZER_WIDE_TEXT_UNITS)
            FuzzSupport::fail(kTarget, QStringLiteral("a text longer than its field"), input);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzSupport::bytes(data, size);
    checkItems(DeviceListBuffer::parse(input), input.size(), input);

    static const bool prepared = [] {
        const QString app = FuzzSupport::scratchAppDirectory();
        QDir(app).mkpath(QStringLiteral("Resources/profiles"));
        QDir(app).mkpath(QStringLiteral("view/device/VK870"));
        QFile conf(AppDirectory::confFilePath());
        return conf.open(QIODevice::WriteOnly) && conf.write(kConf) == kConf.size();
    }();
    if (!prepared)
        FuzzSupport::fail(kTarget, QStringLiteral("cannot write conf.xml"));

    FakeRizer::reset();
    QByteArray &list = FakeRizer::state().list;
    list.replace(0, qMin(input.size(), list.size()), input.left(list.size()));
    const QVector<DeviceListItem> items = DeviceListBuffer::parse(list);
    checkItems(items, list.size(), input);

    devices_handler handler(FakeRizer::entries());
    DeviceListCommand command(handler);
    const auto answer = makeRecorder();
    command.getDevicesList({}, answer);
    if (answer->answers.size() != 1 || !answer->answers.first().success)
        FuzzSupport::fail(kTarget, QStringLiteral("getDevicesList did not answer success once"), input);
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(answer->answers.first().text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !json.isArray())
        FuzzSupport::fail(kTarget, QStringLiteral("getDevicesList answered no JSON array: %1").arg(error.errorString()), input);
    for (const QJsonValue &device : json.array()) {
        if (!device.isObject() || device.toObject().value(QStringLiteral("DeviceID")).toString() != QLatin1String("VK870-0001"))
            FuzzSupport::fail(kTarget, QStringLiteral("a listed device that has no record"), input);
    }

    DeviceRegistry registry;
    registry.refresh(items);
    QSet<QString> ids; // an entry without an ID is kept under the empty ID, as the library listed it
    for (const DeviceListItem &item : items)
        ids.insert(item.DeviceID);
    if (registry.devices().size() != ids.size())
        FuzzSupport::fail(kTarget, QStringLiteral("registry does not hold one device per DeviceID of the list"), input);
    DeviceRegistry::changeBetween({}, registry.devices());
    return 0;
}
