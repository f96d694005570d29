#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <limits>

// Update packages and firmware images for the update tests.
namespace UpdatePackages {

// Writes an update package of these files (name -> bytes) to `path`; false when it cannot.
bool write(const QString &path, const QMap<QString, QByteArray> &files, const QString &version);

// Firmware bytes of the given length that differ from chunk to chunk.
QByteArray sampleFirmware(int length);

// A firmware image file ("update.bin") around the firmware bytes with their CRC-32 as the check
// value. The declared length is the real one unless given.
constexpr qint64 kRealLength = std::numeric_limits<qint64>::min();
QByteArray firmwareImageFile(const QByteArray &firmware, qint64 declaredLength = kRealLength);

} // namespace UpdatePackages
