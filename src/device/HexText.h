#pragma once

#include <QByteArray>
#include <QString>

// Hexadecimal texts of the device commands.
namespace HexText {

// Optional leading white space and sign, an optional "0x", then hex digits up to the first other
// character; no digits gives 0. Values beyond the signed 32-bit range stop at its ends.
qint32 parseInt32(const QString &text);

// The first count bytes as "0x01,0xab,0x00"; count 0 gives the empty text.
QString byteList(const QByteArray &bytes, int count);

} // namespace HexText
