#include "FakeRizer.h"

#include <cstring>

namespace FakeRizer {

namespace {

// A null pointer is recorded as "<null>", so a test can tell it from an empty string.
QString text(const char16_t *wide)
{
    return wide ? QString::fromUtf16(wide) : QStringLiteral("<null>");
}

// Data bytes are copied only when a buffer is given, taking size bytes from it.
void record(const char *function, const char16_t *hardwareId, const char16_t *second, int32_t magic,
            int32_t size = 0, int32_t where = 0, const uint8_t *data = nullptr)
{
    Call call{QLatin1String(function), text(hardwareId), text(second), magic, size, where, QByteArray()};
    if (data)
        call.data = QByteArray(reinterpret_cast<const char *>(data), size);
    state().calls.append(call);
}

int32_t RIZER_CALL deviceExist(const char16_t *hardwareId)
{
    record("dcDeviceExist", hardwareId, u"", RIZER_MAGIC);
    // Only "HW-1" counts as present; any other id returns 2.
    return text(hardwareId) == QLatin1String("HW-1") ? RIZER_OK : 2;
}

int32_t RIZER_CALL devices(RizerUsageFilter filter, uint8_t *list, int32_t size)
{
    state().lastFilter = filter;
    record("dcDevices", nullptr, nullptr, 0, size);
    // Hands back the list prepared with putCount and putEntry.
    memcpy(list, state().list.constData(), RIZER_LIST_BUFFER_SIZE);
    return RIZER_OK;
}

int32_t RIZER_CALL onDeviceEvent(RizerEventCallback *cell)
{
    // Keeps the callback the cell holds, so a test can fire device events itself.
    state().eventCallback = *cell;
    return RIZER_OK;
}

int32_t RIZER_CALL onDeviceData(const char16_t *hardwareId, const char16_t *devicePath, int32_t magic,
                                RizerDataCallback *cell)
{
    record("dconDeviceData", hardwareId, devicePath, magic);
    state().dataCallback = *cell;
    return RIZER_OK;
}

int32_t RIZER_CALL read(const char16_t *hardwareId, const char16_t *second, int32_t magic, uint8_t *buffer,
                        int32_t size, int32_t address)
{
    record("dcRead", hardwareId, second, magic, size, address);
    // An out-of-range read copies nothing and still returns RIZER_OK. With 16 bytes of memory,
    // address 12 and size 8 reach 20, so the buffer is left untouched.
    if (address >= 0 && address + size <= state().memory.size())
        memcpy(buffer, state().memory.constData() + address, static_cast<size_t>(size));
    return RIZER_OK;
}

int32_t RIZER_CALL write(const char16_t *hardwareId, const char16_t *second, int32_t magic, const uint8_t *buffer,
                         int32_t size, int32_t address)
{
    // The call is recorded even when it fails. Memory changes only on RIZER_OK and only within
    // range.
    record("dcWrite", hardwareId, second, magic, size, address, buffer);
    if (state().writeResult == RIZER_OK && address >= 0 && address + size <= state().memory.size())
        memcpy(state().memory.data() + address, buffer, static_cast<size_t>(size));
    return state().writeResult;
}

int32_t RIZER_CALL readProp(const char16_t *hardwareId, const char16_t *second, int32_t magic, uint8_t *buffer,
                            int32_t size, int32_t property)
{
    record("dcReadProp", hardwareId, second, magic, size, property);
    const QByteArray value = state().props.value(property);
    // A missing property reads as empty and copies nothing. At most size bytes are copied, and the
    // rest of the buffer keeps what it held.
    memcpy(buffer, value.constData(), static_cast<size_t>(qMin(size, value.size())));
    return RIZER_OK;
}

int32_t RIZER_CALL writeProp(const char16_t *hardwareId, const char16_t *second, int32_t magic,
                             const uint8_t *buffer, int32_t size, int32_t property)
{
    record("dcWriteProp", hardwareId, second, magic, size, property, buffer);
    // On a failing writeResult, the stored property keeps its old value.
    if (state().writeResult == RIZER_OK)
        state().props.insert(property, QByteArray(reinterpret_cast<const char *>(buffer), size));
    return state().writeResult;
}

// Little-endian, byte by byte.
void putLittleEndian(char *at, quint32 value, int bytes)
{
    // Example: value 0x0102 with 2 bytes gives at[0] = 0x02 and at[1] = 0x01.
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

State &state()
{
    // A function-local static: one State for the whole process, built on first use.
    static State s;
    return s;
}

void reset()
{
    // Replaces all recorded calls, callbacks, memory and properties with a default State.
    state() = State();
}

RizerEntries entries()
{
    RizerEntries e;
    e.dcDeviceExist = &deviceExist;
    e.dcDevices = &devices;
    e.dcOnDeviceEvent = &onDeviceEvent;
    e.dconDeviceData = &onDeviceData;
    e.dcRead = &read;
    e.dcWrite = &write;
    e.dcReadProp = &readProp;
    e.dcWriteProp = &writeProp;
    return e;
}

void putCount(QByteArray *list, quint16 count)
{
    // The entry count fills the list's first two bytes.
    putLittleEndian(list->data(), count, 2);
}

void putEntry(QByteArray *list, int index, const QByteArray &deviceId, const QByteArray &version,
              const QByteArray &sn, const QByteArray &mask, quint32 vendorId, quint32 productId,
              const QString &devicePath, const QString &hardwareId)
{
    // Entries follow the two count bytes, 2105 bytes each, so index 1 starts at byte 2107. The
    // list must already be large enough.
    char *entry = list->data() + 2 + 2105 * index;
    // Each byte field is truncated to its width and copied without a terminator; the bytes beyond
    // it keep what the list held.
    memcpy(entry + 0, deviceId.constData(), static_cast<size_t>(qMin(deviceId.size(), 40)));
    memcpy(entry + 40, version.constData(), static_cast<size_t>(qMin(version.size(), 17)));
    memcpy(entry + 57, sn.constData(), static_cast<size_t>(qMin(sn.size(), 14)));
    memcpy(entry + 71, mask.constData(), static_cast<size_t>(qMin(mask.size(), 2)));
    putLittleEndian(entry + 73, vendorId, 4);
    putLittleEndian(entry + 77, productId, 4);
    // Paths are stored as 2-byte UTF-16 code units, at most 255, starting at offsets 1085 and 1595
    // of the entry.
    for (int i = 0; i < qMin(devicePath.size(), 255); ++i)
        putLittleEndian(entry + 1085 + 2 * i, devicePath.at(i).unicode(), 2);
    for (int i = 0; i < qMin(hardwareId.size(), 255); ++i)
        putLittleEndian(entry + 1595 + 2 * i, hardwareId.at(i).unicode(), 2);
}

} // namespace FakeRizer
