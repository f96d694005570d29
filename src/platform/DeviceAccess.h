#pragma once

#include <QString>
#include <QStringList>

// Whether this user may use the device nodes the client needs, and the one command that fixes it
// when not. The package's udev rule gives the user at the machine the maker's devices (their
// hidraw nodes, which the device library opens) and /dev/uinput (the virtual output device, the
// pass-through of input capture); velmora-device-access applies the rule where it was not applied
// yet. Keyboards and mice of other makers (input capture) come with membership of "input".
namespace DeviceAccess {

enum class Node { MakerDevice, Uinput, InputDevice };

// True for the errors that mean "not allowed" (EACCES, EPERM).
bool isAccessError(int error);

// "no access to /dev/uinput (Permission denied); to fix it run: sudo …/velmora-device-access".
QString noAccessText(Node kind, const QString &node, int error);
// Whether a failure text is one of the above.
bool isNoAccessText(const QString &text);

// The maker's hidraw nodes (devices and boot loader) this user cannot open for reading and
// writing, each as a no-access text.
QStringList inaccessibleMakerDevices();

} // namespace DeviceAccess
