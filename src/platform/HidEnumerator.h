#pragma once

#include <QStringList>

#include <memory>

// Lists the HID interfaces present on the machine. Each path is shaped like the system's own
// interface paths, "\\?\hid#vid_046d&pid_c52b#<node>", so callers find the ids in it.
class HidEnumerator
{
public:
    virtual ~HidEnumerator() = default;

    // False when the system's device list cannot be opened.
    virtual bool listInterfaces(QStringList *paths) = 0;

    static std::unique_ptr<HidEnumerator> createSystem();
};
