#pragma once

#include "platform/KeyboardLayout.h"

// A layout switch that tests count; it can be made to fail.
class FakeKeyboardLayout : public KeyboardLayout
{
public:
    bool activateUsEnglish(QString *why) override;

    int activations = 0;
    bool fail = false;
};
