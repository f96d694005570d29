/*
 * Each apply call fails without recording anything when its fail flag is set; otherwise it appends
 * the value to its list, so tests read back only the accepted values, in call order.
 */
#include "platform/PointerSettings_Fake.h"

bool FakePointerSettings::applyAcceleration(const Acceleration &acceleration)
{
    if (failAcceleration)
        return false;
    accelerations.append(acceleration);
    return true;
}

bool FakePointerSettings::applySpeed(int speed)
{
    if (failSpeed)
        return false;
    speeds.append(speed);
    return true;
}

bool FakePointerSettings::applyWheelScrollLines(int lines)
{
    if (failWheelLines)
        return false;
    wheelLines.append(lines);
    return true;
}
