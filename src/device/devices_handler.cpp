/*
 * Wraps the device library's C entries. Each call checks its entry, passes ids as UTF-16 with
 * RIZER_MAGIC, and clamps counts or copies data into full-size zeroed buffers. The library's
 * callbacks are static functions that reach the one current handler under a global mutex and
 * re-emit as signals. Registering a callback stores the function pointer in a member cell whose
 * address the library keeps.
 */
#include "device/devices_handler.h"

#include "common/AppDirectory.h"
#include "common/LogCategories.h"
#include "device/DeviceIdText.h"
#include "device/DeviceListBuffer.h"

#include <cstring>
#include <mutex>

namespace {

// Passed in the argument where dconDeviceData receives the device path; none of the other calls
// fill it.
const char16_t kEmptyText[] = u"";

// Points into the QString's own zero-terminated UTF-16 data, so it is valid only while that string
// lives unchanged.
const char16_t *wide(const QString &text)
{
    return reinterpret_cast<const char16_t *>(text.utf16());
}

// Keeps byte counts within 0..RIZER_TRANSFER_SIZE: -5 becomes 0, and anything above the transfer
// size becomes the transfer size.
int clampedSize(int size)
{
    return qBound(0, size, RIZER_TRANSFER_SIZE);
}

// The collections dcDevices reports: the maker's two vendor-defined usage pages.
RizerUsageFilter vendorUsageFilter()
{
    RizerUsageFilter filter = {};
    filter.pairs[0] = {1, 0xFFA0};
    filter.pairs[1] = {1, 0xFFAA};
    return filter;
}

template <typename Fn>
void resolveInto(QLibrary &library, const char *name, Fn &entry)
{
    // A missing export resolves to null, which every operation treats as an absent entry.
    entry = reinterpret_cast<Fn>(library.resolve(name));
}

// The library calls back through plain functions, on a thread of its own; the handler they
// reach may be destroyed meanwhile, hence the lock around the one current instance.
std::mutex instanceMutex;
devices_handler *currentInstance = nullptr;

} // namespace

struct LibraryCallbacks {
    static unsigned char RIZER_CALL onEvent(uint32_t event)
    {
        // The destructor takes the same mutex, so it waits until the emit is done. Direct
        // connections run their slots here, on the library's thread, while the lock is held.
        std::lock_guard<std::mutex> lock(instanceMutex);
        if (currentInstance)
            emit currentInstance->libraryEvent(event);
        // Returns 1 whether or not a handler was there to receive the event.
        return 1;
    }

    static unsigned char RIZER_CALL onData(const uint8_t **data, uint32_t length)
    {
        // The page reads eight bytes; a shorter report is zero-filled instead of read past its end.
        QByteArray report(8, '\0');
        // Copies at most eight bytes: a 3-byte report gives those bytes followed by five zeros,
        // and a null pointer gives all zeros.
        if (data && *data)
            memcpy(report.data(), *data, qMin<uint32_t>(length, 8));
        qCDebug(lcDevice).noquote() << "data=======" << report.toHex(' ');
        std::lock_guard<std::mutex> lock(instanceMutex);
        if (currentInstance)
            emit currentInstance->libraryData(report);
        return 1;
    }
};

devices_handler::devices_handler(QObject *parent)
    : QObject(parent), m_library(AppDirectory::programFilePath(QStringLiteral("librizer.so")))
{
    // If loading fails, no entry is bound and every operation gives its empty result. The
    // registration below then only sets the current instance.
    if (m_library.load())
        bind();
    else
        qCDebug(lcDevice).noquote() << "rizer=========" << m_library.errorString();
    registerEventCallback();
}

devices_handler::devices_handler(const RizerEntries &entries, QObject *parent)
    : QObject(parent), m_entries(entries)
{
    registerEventCallback();
}

devices_handler::~devices_handler()
{
    // Clears the current instance only if it is still this one, so a handler registered later is
    // left in place.
    std::lock_guard<std::mutex> lock(instanceMutex);
    if (currentInstance == this)
        currentInstance = nullptr;
}

void devices_handler::bind()
{
    resolveInto(m_library, "dcDeviceExist", m_entries.dcDeviceExist);
    resolveInto(m_library, "dcDevices", m_entries.dcDevices);
    resolveInto(m_library, "dcOnDeviceEvent", m_entries.dcOnDeviceEvent);
    resolveInto(m_library, "dconDeviceData", m_entries.dconDeviceData);
    resolveInto(m_library, "dcAsk", m_entries.dcAsk);
    resolveInto(m_library, "dcReset", m_entries.dcReset);
    resolveInto(m_library, "dcNotify", m_entries.dcNotify);
    resolveInto(m_library, "dcRead", m_entries.dcRead);
    resolveInto(m_library, "dcWrite", m_entries.dcWrite);
    resolveInto(m_library, "dcReadProp", m_entries.dcReadProp);
    resolveInto(m_library, "dcWriteProp", m_entries.dcWriteProp);
    resolveInto(m_library, "dcScriptOut", m_entries.dcScriptOut);
    resolveInto(m_library, "dcRebootRom", m_entries.dcRebootRom);
    resolveInto(m_library, "dcFinishUpdateRom", m_entries.dcFinishUpdateRom);
    resolveInto(m_library, "dcCheckRom", m_entries.dcCheckRom);
    resolveInto(m_library, "dcBornRom", m_entries.dcBornRom);
    resolveInto(m_library, "dcEraseRom", m_entries.dcEraseRom);
}

void devices_handler::registerEventCallback()
{
    {
        std::lock_guard<std::mutex> lock(instanceMutex);
        // The newest handler becomes the callback target even when the library lacks the event
        // entry.
        currentInstance = this;
    }
    if (!m_entries.dcOnDeviceEvent)
        return;
    // The library is given the address of this member cell, not the function itself, so that
    // address stays valid for as long as the handler lives.
    m_eventCell = &LibraryCallbacks::onEvent;
    m_entries.dcOnDeviceEvent(&m_eventCell);
}

void devices_handler::registerDataCallback(const QString &hardwareId, const QString &devicePath)
{
    if (!m_entries.dconDeviceData)
        return;
    m_dataCell = &LibraryCallbacks::onData;
    m_entries.dconDeviceData(wide(hardwareId), wide(devicePath), RIZER_MAGIC, &m_dataCell);
}

QByteArray devices_handler::queryDevices()
{
    // Allocated at full size and zeroed, so callers always get RIZER_LIST_BUFFER_SIZE bytes, even
    // with no library.
    QByteArray buffer(RIZER_LIST_BUFFER_SIZE, '\0');
    if (!m_entries.dcDevices)
        return buffer;
    m_entries.dcDevices(vendorUsageFilter(), reinterpret_cast<uint8_t *>(buffer.data()), RIZER_LIST_BUFFER_SIZE);
    const QVector<DeviceListItem> items = DeviceListBuffer::parse(buffer);
    // Only the first parsed device gets the data callback, and it is registered again on every
    // query, reusing the same cell.
    if (!items.isEmpty())
        registerDataCallback(items.first().HardwareID, items.first().DevicePath);
    return buffer;
}

bool devices_handler::deviceExists(const QString &hardwareId) const
{
    return m_entries.dcDeviceExist && m_entries.dcDeviceExist(wide(hardwareId)) == RIZER_OK;
}

QByteArray devices_handler::transfer(RizerReadFn fn, const QString &hardwareId, int size, int where) const
{
    // Zero-filled at the full transfer size; the library fills at most the clamped count, so with
    // size 16 every byte after the 16th stays zero.
    QByteArray buffer(RIZER_TRANSFER_SIZE, '\0');
    if (fn)
        fn(wide(hardwareId), kEmptyText, RIZER_MAGIC, reinterpret_cast<uint8_t *>(buffer.data()), clampedSize(size),
           where);
    return buffer;
}

bool devices_handler::transfer(RizerWriteFn fn, const QString &hardwareId, const QByteArray &buffer, int size,
                               int where) const
{
    if (!fn)
        return false;
    // The library may read the whole transfer buffer, whatever the caller handed in.
    QByteArray block(RIZER_TRANSFER_SIZE, '\0');
    // Shorter input is padded with zeros, and longer input is cut at the transfer size.
    memcpy(block.data(), buffer.constData(), qMin(buffer.size(), RIZER_TRANSFER_SIZE));
    return fn(wide(hardwareId), kEmptyText, RIZER_MAGIC, reinterpret_cast<const uint8_t *>(block.constData()),
              clampedSize(size), where)
           == RIZER_OK;
}

QByteArray devices_handler::read(const QString &hardwareId, int size, int address) const
{
    return transfer(m_entries.dcRead, hardwareId, size, address);
}

QByteArray devices_handler::readProp(const QString &hardwareId, int size, int property) const
{
    return transfer(m_entries.dcReadProp, hardwareId, size, property);
}

bool devices_handler::write(const QString &hardwareId, const QByteArray &buffer, int size, int address) const
{
    return transfer(m_entries.dcWrite, hardwareId, buffer, size, address);
}

bool devices_handler::writeProp(const QString &hardwareId, const QByteArray &buffer, int size, int property) const
{
    return transfer(m_entries.dcWriteProp, hardwareId, buffer, size, property);
}

void devices_handler::reset(const QString &hardwareId, quint8 *status) const
{
    if (m_entries.dcReset)
        m_entries.dcReset(wide(hardwareId), kEmptyText, RIZER_MAGIC, 1, status, 0);
}

void devices_handler::eraseRom(const QString &hardwareId) const
{
    if (m_entries.dcEraseRom)
        m_entries.dcEraseRom(wide(hardwareId), kEmptyText, RIZER_MAGIC);
}

int devices_handler::bornRom(const QString &hardwareId, const QByteArray &block, int size, int offset) const
{
    if (!m_entries.dcBornRom)
        return -1;
    // Padded to the transfer size like a write, but the count is clamped to RIZER_FIRMWARE_CHUNK
    // instead.
    QByteArray chunk(RIZER_TRANSFER_SIZE, '\0');
    memcpy(chunk.data(), block.constData(), qMin(block.size(), RIZER_TRANSFER_SIZE));
    return m_entries.dcBornRom(wide(hardwareId), kEmptyText, RIZER_MAGIC,
                               reinterpret_cast<const uint8_t *>(chunk.constData()),
                               qBound(0, size, RIZER_FIRMWARE_CHUNK), offset);
}

int devices_handler::checkRom(const QString &hardwareId, quint32 length, quint32 check) const
{
    if (!m_entries.dcCheckRom)
        return -1;
    return m_entries.dcCheckRom(wide(hardwareId), kEmptyText, RIZER_MAGIC, length, check);
}

void devices_handler::finishUpdateRom(const QString &hardwareId) const
{
    if (m_entries.dcFinishUpdateRom)
        m_entries.dcFinishUpdateRom(wide(hardwareId), kEmptyText, RIZER_MAGIC);
}

void devices_handler::setHidEnumerator(std::unique_ptr<HidEnumerator> enumerator)
{
    m_hidEnumerator = std::move(enumerator);
}

QList<OtherHidRecord> devices_handler::scanOtherHid() const
{
    QList<OtherHidRecord> records;
    QStringList paths;
    std::unique_ptr<HidEnumerator> system;
    // An injected enumerator is used when one is set. Otherwise a system enumerator is created for
    // this scan only and freed on return.
    HidEnumerator *enumerator = m_hidEnumerator.get();
    if (!enumerator) {
        system = HidEnumerator::createSystem();
        enumerator = system.get();
    }
    // A failed listing returns an empty list; the code in the log message is a fixed value, not
    // one taken from the enumerator.
    if (!enumerator->listInterfaces(&paths)) {
        qCDebug(lcDevice, "SetupDiGetClassDevs failed: %x", 0xFFFFFFFFu);
        return records;
    }
    qCDebug(lcDevice, "....looking for our HID device (with UP=0x%x and Usage=0x%x)", 0xFFA0u, 1u);
    for (const QString &path : paths) {
        qCDebug(lcDevice).noquote() << "checkdevice=======" << path;
        QString vendorId;
        QString productId;
        // The vendor and product ids are joined and matched exactly, case included: "046D" and
        // "C52B" look up "046DC52B".
        DeviceIdText::fromHidPath(path, &vendorId, &productId);
        if (!m_vendorIds.contains(vendorId + productId))
            records.append({path, vendorId, productId});
    }
    qCDebug(lcDevice, "Failure: Could not find our HID device ");
    return records;
}
