#pragma once

// The pointer settings that the X server's libinput driver keeps for each pointing device, as
// XInput device properties: "libinput Accel Speed" (-1 slowest to 1 fastest, 0 the device's
// default) and "libinput Accel Profile Enabled" (adaptive or flat). Where the X server drives its
// mice through libinput, the core pointer control does not change how the pointer moves; these
// properties do, as the desktop's own mouse settings change them.
namespace LibinputPointer {

// The speed for the page's pointer speed, 1 (slowest) to 20 (fastest), 10 leaving the pointer as
// the device has it.
double accelSpeedFor(int pointerSpeed);

// Sets the speed (-1 to 1) on every pointing device that has the property: how many took it
// (0 where the X server does not use libinput), -1 without an X display.
int setAccelSpeed(double speed);

// Adaptive acceleration (the pointer goes further the faster the mouse moves) or none (flat), on
// every pointing device that offers the choice; counted as setAccelSpeed.
int setAdaptiveAcceleration(bool adaptive);

} // namespace LibinputPointer
