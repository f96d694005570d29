#pragma once

struct udev_device;

// What the udev backends read of a USB interface.
namespace UdevUsb {

// The interface's number when its device has more than one interface (as only a composite
// device's interface names carry "MI_xx"); else -1.
int compositeInterfaceNumber(udev_device *usbInterface);

} // namespace UdevUsb
