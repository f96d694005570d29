#pragma once

#include <QByteArray>
#include <QString>

// The profile export file: one exported XML node, in Qt data-stream form (version 14,
// big-endian): the 32-bit magic 0x0A0B0C0D, then a byte array holding the Base64 of the XML
// document's UTF-8 bytes.
namespace ProfileExportFile {

QByteArray encode(const QByteArray &xmlUtf8);

// Writes the file whole (atomically). False when it cannot be written.
bool write(const QString &path, const QByteArray &xmlUtf8);

// The XML bytes of the file. False for an unreadable file, a wrong magic, a short file or a body
// that is not Base64.
bool read(const QString &path, QByteArray *xmlUtf8);

} // namespace ProfileExportFile
