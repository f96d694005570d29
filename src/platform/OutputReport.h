#pragma once

#include <QByteArray>
#include <QtGlobal>

// The 65-byte output reports of the virtual output device: byte 0 is the report id 0x40, byte 1
// the payload length counted from byte 2, byte 2 selects keyboard (7) or mouse (4). Unused
// bytes, the keyboard's reserved byte included, are 0.
namespace OutputReport {

constexpr int kSize = 65;
constexpr quint8 kReportId = 0x40;
constexpr quint8 kKeyboard = 7;
constexpr quint8 kMouse = 4;
constexpr int kKeySlots = 6;

// Keys are HID usages; at most six, the rest are ignored.
QByteArray keyboard(quint8 modifiers, std::initializer_list<quint8> keys = {});
QByteArray mouse(quint8 buttons, qint8 x = 0, qint8 y = 0, qint8 wheel = 0);

} // namespace OutputReport
