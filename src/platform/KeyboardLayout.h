#pragma once

#include <QString>

#include <memory>

// The keyboard layout of the user's session.
class KeyboardLayout
{
public:
    virtual ~KeyboardLayout() = default;

    // Makes the US English layout the active one, adding it to the session's layouts when it is
    // not among them. False, changing nothing, where that cannot be done; *why then says why.
    virtual bool activateUsEnglish(QString *why) = 0;

    // XKB on the X display; without one every call fails with its reason.
    static std::unique_ptr<KeyboardLayout> createSystem();
};
