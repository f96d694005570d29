#pragma once

#include "common/CommandArgs.h"

class devices_handler;

// The page's commands that read and write a device's properties and memory and manage macro
// areas in device memory. Each is a synchronous translation between the request and one or two
// library calls; byte counts outside 0-2048 are refused before the library is reached.
class DeviceCommands
{
public:
    explicit DeviceCommands(devices_handler &handler);

    void readDevicesProp(const CommandArgs &args, const CallbackPtr &callback);
    void writeDevicesProp(const CommandArgs &args, const CallbackPtr &callback);
    void readByAddr(const CommandArgs &args, const CallbackPtr &callback);
    void writeByAddr(const CommandArgs &args, const CallbackPtr &callback);
    void isPropEmpty(const CommandArgs &args, const CallbackPtr &callback);
    void cleanMacroByAddr(const CommandArgs &args, const CallbackPtr &callback);
    void writeMacroByAddr(const CommandArgs &args, const CallbackPtr &callback);

private:
    devices_handler &m_handler;
};
