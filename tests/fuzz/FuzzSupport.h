#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share: a scratch application directory, the input split into parts, and
// the way a broken rule ends the run (abort, so that libFuzzer keeps the input).
namespace FuzzSupport {

// A folder below /dev/shm (memory, not disk) that lives as long as the process; AppDirectory
// points at it.
QString scratchAppDirectory();
// Removes everything below the folder, leaving it empty.
void emptyFolder(const QString &folder);

QByteArray bytes(const uint8_t *data, size_t size);
// The input cut at every `separator`.
QList<QByteArray> parts(const uint8_t *data, size_t size, char separator);

// A package's declared payload size taken modulo 1 MiB (when the bytes hold a whole header): a
// larger one costs the sanitizer's allocator milliseconds per input and reaches no other code;
// the unit tests cover the bounds above it.
void boundDeclaredPayload(QByteArray *package);

[[noreturn]] void fail(const char *target, const QString &rule, const QByteArray &input = QByteArray());

} // namespace FuzzSupport
