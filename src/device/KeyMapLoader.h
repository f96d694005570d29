#pragma once

#include "device/KeyMapSet.h"

#include <memory>

class ConfStore;
class ProfileStore;
class devices_handler;

// Loads the key maps of input capture (main thread: it reads the profile cache). For each
// attached HID device of another maker whose product record in conf.xml names a view with a
// configuration.xml, that file is read through the profile cache into the device's map. The
// generic keyboard and mouse maps come from the cache alone: they are empty until the page
// has opened them through the profile commands, and edits the page made there count at once.
class KeyMapLoader
{
public:
    KeyMapLoader(devices_handler &devices, const ConfStore &conf, ProfileStore &profiles);

    std::shared_ptr<const KeyMapSet> load() const;

    // Paths of the generic maps (as the profile commands name them, below the application directory).
    static QString genericKeyboardPath();
    static QString genericMousePath();

private:
    devices_handler &m_devices;
    const ConfStore &m_conf;
    ProfileStore &m_profiles;
};
