#pragma once

#include "device/RizerEntries.h"
#include "platform/HidEnumerator.h"

#include <QByteArray>
#include <QLibrary>
#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

// One HID interface of another maker, found by the HID scan.
struct OtherHidRecord {
    QString path;
    QString vendorId;  // upper-case hexadecimal as the path spells it, e.g. "046D"
    QString productId;
};

// The one binding to the device library. Every operation checks its own entry and gives its
// empty result when the entry is null: no devices, zero bytes from reads, false from writes and
// from the presence test. Byte counts are kept within the 2,048-byte transfer buffer here, so no
// caller can make the library read or write past it.
class devices_handler : public QObject
{
    Q_OBJECT
public:
    // Binds librizer.so in the application directory; a missing library or export is silent.
    explicit devices_handler(QObject *parent = nullptr);
    // Binds the given entries instead (fakes in tests).
    explicit devices_handler(const RizerEntries &entries, QObject *parent = nullptr);
    ~devices_handler() override;

    const RizerEntries &entries() const { return m_entries; }

    // The 42,102-byte device list; also registers the data callback for the first device.
    QByteArray queryDevices();
    bool deviceExists(const QString &hardwareId) const;

    // 2,048 bytes; the first size bytes as the library filled them, zero otherwise.
    QByteArray read(const QString &hardwareId, int size, int address) const;
    QByteArray readProp(const QString &hardwareId, int size, int property) const;
    // buffer is the transfer buffer (up to 2,048 bytes); true when the library wrote size bytes.
    bool write(const QString &hardwareId, const QByteArray &buffer, int size, int address) const;
    bool writeProp(const QString &hardwareId, const QByteArray &buffer, int size, int property) const;

    // The firmware flow. Results other than 0 are failures; a missing entry reports -1.
    void reset(const QString &hardwareId, quint8 *status) const;
    void eraseRom(const QString &hardwareId) const;
    int bornRom(const QString &hardwareId, const QByteArray &block, int size, int offset) const;
    int checkRom(const QString &hardwareId, quint32 length, quint32 check) const;
    void finishUpdateRom(const QString &hardwareId) const;

    // HID interfaces of other makers: the ones whose ids are not in the vendor ID list.
    QList<OtherHidRecord> scanOtherHid() const;
    void setHidEnumerator(std::unique_ptr<HidEnumerator> enumerator);

    void setVendorIds(const QStringList &ids) { m_vendorIds = ids; }
    const QStringList &vendorIds() const { return m_vendorIds; }

signals:
    // Both come on the library's own thread; connect them queued.
    void libraryEvent(quint32 event);
    void libraryData(const QByteArray &report);

private:
    void bind();
    void registerEventCallback();
    void registerDataCallback(const QString &hardwareId, const QString &devicePath);
    QByteArray transfer(RizerReadFn fn, const QString &hardwareId, int size, int where) const;
    bool transfer(RizerWriteFn fn, const QString &hardwareId, const QByteArray &buffer, int size,
                  int where) const;

    friend struct LibraryCallbacks;

    RizerEntries m_entries;
    QStringList m_vendorIds;
    QLibrary m_library;
    std::unique_ptr<HidEnumerator> m_hidEnumerator;
    // The library keeps the address of these cells.
    RizerEventCallback m_eventCell = nullptr;
    RizerDataCallback m_dataCell = nullptr;
};
