#pragma once

#include <memory>

// Starts the client with the user's session, hidden (argument "-autostart").
class Autostart
{
public:
    virtual ~Autostart() = default;

    // Writes or removes the entry. Failures end silently: the stored setting and the entry may
    // then disagree, as they may when the user edits either by hand.
    virtual void setAutoStart(bool enable) = 0;

    // The desktop session's own mechanism.
    static std::unique_ptr<Autostart> createSystem();
};
