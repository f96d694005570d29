#pragma once

#include "common/CommandArgs.h"

class DeviceAccessWatch;
class MacroRecorder;
class VirtualDevice;

// The page's commands on macros: switching the virtual device (and with it input capture) on
// and off, reloading the key maps, and recording keys for new macros. A switch that fails for want
// of access to a device node also tells the page what fixes it.
class MacroCommands
{
public:
    MacroCommands(VirtualDevice &device, MacroRecorder &recorder, DeviceAccessWatch &access);

    void startVDevice(const CommandArgs &args, const CallbackPtr &callback);
    void stopVDevice(const CommandArgs &args, const CallbackPtr &callback);
    void keyMapChanged(const CommandArgs &args, const CallbackPtr &callback);
    void startRecord(const CommandArgs &args, const CallbackPtr &callback);
    void stopRecord(const CommandArgs &args, const CallbackPtr &callback);

private:
    VirtualDevice &m_device;
    MacroRecorder &m_recorder;
    DeviceAccessWatch &m_access;
};
