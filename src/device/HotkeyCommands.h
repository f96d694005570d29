#pragma once

#include "common/CommandArgs.h"

class ConfStore;
class DeviceHotkeys;

// The page's commands on the devices' hotkeys: "getHotKey" lists them, "setHotKey" gives a
// device a new one and keeps it in the product record of conf.xml.
class HotkeyCommands
{
public:
    HotkeyCommands(DeviceHotkeys &hotkeys, ConfStore &conf);

    void getHotKey(const CommandArgs &args, const CallbackPtr &callback);
    void setHotKey(const CommandArgs &args, const CallbackPtr &callback);

private:
    DeviceHotkeys &m_hotkeys;
    ConfStore &m_conf;
};
