#pragma once

#include "device/RizerEntries.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// A device library made of plain functions over one in-memory device, for the binding and the
// commands. It records every call with the arguments as the library received them.
namespace FakeRizer {

struct Call {
    QString function;
    QString hardwareId;
    QString second;
    int magic = 0;
    int size = 0;
    int where = 0;    // address or property ID
    QByteArray data;  // the first `size` bytes handed to a write
};

struct State {
    QList<Call> calls;
    QByteArray memory = QByteArray(65536, '\0');
    QMap<int, QByteArray> props;
    int32_t writeResult = RIZER_OK;
    QByteArray list = QByteArray(RIZER_LIST_BUFFER_SIZE, '\0');
    RizerUsageFilter lastFilter = {};
    RizerEventCallback eventCallback = nullptr;
    RizerDataCallback dataCallback = nullptr;
};

State &state();
void reset();
RizerEntries entries();

// Builds list buffers byte by byte at the documented offsets (not through the header's struct).
void putEntry(QByteArray *list, int index, const QByteArray &deviceId, const QByteArray &version,
              const QByteArray &sn, const QByteArray &mask, quint32 vendorId, quint32 productId,
              const QString &devicePath, const QString &hardwareId);
void putCount(QByteArray *list, quint16 count);

} // namespace FakeRizer
