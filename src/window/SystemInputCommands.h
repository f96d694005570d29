#pragma once

#include "common/CommandArgs.h"

#include <memory>

class KeyboardLayout;
class PointerSettings;

// The page's commands on the system's mouse settings and keyboard layout.
class SystemInputCommands
{
public:
    SystemInputCommands(std::unique_ptr<PointerSettings> pointer, std::unique_ptr<KeyboardLayout> layout);
    ~SystemInputCommands();

    // "speednum" 0 to 3 picks an acceleration and is the speed; speed 0 is refused, so 0 changes
    // the acceleration and answers failure. Other numbers change nothing and fail.
    void modifyMouseSpeed(const CommandArgs &args, const CallbackPtr &callback);
    void modifyMouseScrollLines(const CommandArgs &args, const CallbackPtr &callback);
    // The US English layout; always answered with success (a failure is logged).
    void setIME(const CommandArgs &args, const CallbackPtr &callback);

private:
    std::unique_ptr<PointerSettings> m_pointer;
    std::unique_ptr<KeyboardLayout> m_layout;
};
