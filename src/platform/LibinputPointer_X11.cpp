#include "platform/LibinputPointer.h"

#include "common/LogCategories.h"

#include <QtGlobal>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <functional>

namespace {

const char kAccelSpeed[] = "libinput Accel Speed";
const char kAccelProfile[] = "libinput Accel Profile Enabled";

// The property's type, format and item count on a device; false when the device lacks it.
bool describe(Display *display, int device, Atom property, Atom *type, int *format, unsigned long *items)
{
    unsigned char *data = nullptr;
    unsigned long after = 0;
    const bool present = XIGetProperty(display, device, property, 0, 0, False, AnyPropertyType, type, format, items,
                                       &after, &data) == Success
                         && *type != None;
    if (data)
        XFree(data);
    if (*format > 0)
        *items += after / unsigned(*format / 8);
    return present;
}

// A value the driver refuses comes back as an X error; Xlib's default handler would end the
// program for it.
int ignoreError(Display *, XErrorEvent *)
{
    return 0;
}

// Calls change(display, device id, property) for every slave pointer that has the property and
// counts the ones it changed.
int forEachPointerWith(const char *name, const std::function<bool(Display *, int, Atom)> &change)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return -1;
    const auto previousHandler = XSetErrorHandler(ignoreError);
    int opcode = 0;
    int event = 0;
    int error = 0;
    int changed = 0;
    const Atom property = XInternAtom(display, name, True);
    if (property != None && XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) {
        int count = 0;
        XIDeviceInfo *devices = XIQueryDevice(display, XIAllDevices, &count);
        for (int i = 0; i < count; ++i) {
            if (devices[i].use == XISlavePointer && change(display, devices[i].deviceid, property))
                ++changed;
        }
        XIFreeDeviceInfo(devices);
        XSync(display, False);
    }
    XCloseDisplay(display);
    XSetErrorHandler(previousHandler);
    qCDebug(lcPlatform) << name << "set on" << changed << "pointing devices";
    return changed;
}

} // namespace

namespace LibinputPointer {

double accelSpeedFor(int pointerSpeed)
{
    return qBound(-1.0, (pointerSpeed - 10) / 10.0, 1.0);
}

int setAccelSpeed(double speed)
{
    return forEachPointerWith(kAccelSpeed, [speed](Display *display, int device, Atom property) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        const Atom floatType = XInternAtom(display, "FLOAT", False);
        if (!describe(display, device, property, &type, &format, &items) || type != floatType || format != 32)
            return false;
        // XInput 2 properties keep their format's size on the client side too (core window
        // properties widen format 32 to long; these do not): one 32-bit float.
        float value = float(qBound(-1.0, speed, 1.0));
        static_assert(sizeof(value) == 4, "a format-32 item is 32 bits");
        XIChangeProperty(display, device, property, floatType, 32, PropModeReplace,
                         reinterpret_cast<unsigned char *>(&value), 1);
        return true;
    });
}

int setAdaptiveAcceleration(bool adaptive)
{
    return forEachPointerWith(kAccelProfile, [adaptive](Display *display, int device, Atom property) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        // Two or more flags: adaptive, flat (and custom in later drivers); exactly one is set.
        if (!describe(display, device, property, &type, &format, &items) || type != XA_INTEGER || format != 8
            || items < 2)
            return false;
        unsigned char flags[8] = {};
        flags[0] = adaptive ? 1 : 0;
        flags[1] = adaptive ? 0 : 1;
        XIChangeProperty(display, device, property, XA_INTEGER, 8, PropModeReplace, flags, int(qMin(items, 8UL)));
        return true;
    });
}

} // namespace LibinputPointer
