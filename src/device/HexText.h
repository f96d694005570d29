#pragma once

#include <QByteArray>
#include <QString>

// Hexadecimal texts of the device commands. A number reads as: optional leading white space and
// sign, an optional "0x", then hex digits up to the first other character; no digits gives 0.
// Values beyond the signed 32-bit range stop at its ends.
namespace HexText {

qint32 parseInt32(const QString &text);

// The items of a ","-separated list (an empty item counts and reads as 0), each read as a
// number and cut to its low 8 bits: one byte per item.
QByteArray byteItems(const QString &text);

// The first count bytes as "0x01,0xab,0x00"; count 0 gives the empty text.
QString byteList(const QByteArray &bytes, int count);

} // namespace HexText
