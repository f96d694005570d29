/*
 * Decodes the library's device list buffer. The buffer starts with a little-endian 16-bit entry
 * count, followed by fixed-size RizerListEntry records. Field positions come from offsetof on that
 * struct. Narrow texts are Latin-1 and wide texts are little-endian UTF-16. Each text is bounded
 * by its field size, so a missing NUL cannot run past the field.
 */
#include "device/DeviceListBuffer.h"

#include "device/rizer_api.h"

#include <QtEndian>

#include <algorithm>
#include <cstddef>

namespace {

QString narrowField(const char *field, int size)
{
    // qstrnlen stops at the first NUL or at the field size, whichever comes first.
    return QString::fromLatin1(field, static_cast<int>(qstrnlen(field, static_cast<uint>(size))));
}

QString wideField(const char *field, int units)
{
    int length = 0;
    // UTF-16 units are read one by one up to the first zero unit or the unit limit. Surrogate
    // pairs are kept as their two units.
    while (length < units && qFromLittleEndian<quint16>(field + 2 * length) != 0)
        ++length;
    QString text(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(field + 2 * i));
    return text;
}

DeviceListItem parseEntry(const char *entry)
{
    DeviceListItem item;
    item.DeviceID = narrowField(entry + offsetof(RizerListEntry, deviceId), RIZER_DEVICE_ID_SIZE);
    item.Version = narrowField(entry + offsetof(RizerListEntry, version), RIZER_VERSION_SIZE);
    item.SN = narrowField(entry + offsetof(RizerListEntry, sn), RIZER_SN_SIZE);
    item.MASK = narrowField(entry + offsetof(RizerListEntry, mask), RIZER_MASK_SIZE);
    item.vendorId = qFromLittleEndian<quint32>(entry + offsetof(RizerListEntry, vendorId));
    item.productId = qFromLittleEndian<quint32>(entry + offsetof(RizerListEntry, productId));
    item.DevicePath = wideField(entry + offsetof(RizerListEntry, devicePath), RIZER_WIDE_TEXT_UNITS);
    item.HardwareID = wideField(entry + offsetof(RizerListEntry, hardwareId), RIZER_WIDE_TEXT_UNITS);
    return item;
}

} // namespace

namespace DeviceListBuffer {

QVector<DeviceListItem> parse(const QByteArray &buffer)
{
    QVector<DeviceListItem> items;
    if (buffer.size() < 2)
        return items;
    // For example, with an entry size E, a buffer of 2 + 3E + 10 bytes holds 3 whole entries; the
    // trailing partial entry is ignored.
    const int held = (buffer.size() - 2) / RIZER_LIST_ENTRY_SIZE;
    // The count used is the smallest of the stated count, RIZER_MAX_DEVICES and the entries the
    // buffer holds. A stated count of 50 with 3 held entries therefore yields 3.
    const int count = std::min({int(qFromLittleEndian<quint16>(buffer.constData())), RIZER_MAX_DEVICES, held});
    for (int i = 0; i < count; ++i)
        items.append(parseEntry(buffer.constData() + 2 + i * RIZER_LIST_ENTRY_SIZE));
    return items;
}

} // namespace DeviceListBuffer
