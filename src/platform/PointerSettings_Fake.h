#pragma once

#include "platform/PointerSettings.h"

#include <QList>

// Pointer settings that tests read back; each kind of setting can be made to fail.
class FakePointerSettings : public PointerSettings
{
public:
    QList<Acceleration> accelerations;
    QList<int> speeds;
    QList<int> wheelLines;
    bool failAcceleration = false;
    bool failSpeed = false;
    bool failWheelLines = false;

protected:
    bool applyAcceleration(const Acceleration &acceleration) override;
    bool applySpeed(int speed) override;
    bool applyWheelScrollLines(int lines) override;
};
