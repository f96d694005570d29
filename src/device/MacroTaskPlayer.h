#pragma once

#include "device/MacroBinding.h"

#include <functional>

class MacroRunControl;
class OutputDevice;

// Plays single macro tasks on the runner's thread. Key and mouse tasks become output reports:
//   "down" key (hex)          keyboard report, modifier 0, key 1 = key
//   "up"                      keyboard report with everything 0
//   "mouseDown" buttons (hex) mouse report with those buttons
//   "mouseUp"                 mouse report with everything 0
//   "hotKey" mod,key (hex)    keyboard report with that modifier and key, then everything 0
//   "delayTime" ms (decimal)  the thread pauses that long
//   "reportMsg" text          the text is typed into the window under the mouse pointer
//   "openUrl" path            the file is opened with the desktop's handler (by the caller)
// Other task names do nothing; numbers that do not parse count as 0.
class MacroTaskPlayer
{
public:
    using OpenPath = std::function<void(const QString &path)>;

    MacroTaskPlayer(OutputDevice &device, MacroRunControl &control, OpenPath openPath);

    void run(const MacroTask &task);

private:
    void write(const QByteArray &report);
    void pause(int milliseconds);

    OutputDevice &m_device;
    MacroRunControl &m_control;
    OpenPath m_openPath;
    bool m_failureLogged = false;
};
