/*
 * Checks each value against the header's ranges before handing it to the backend, so refused
 * values never reach the apply methods.
 */
#include "platform/PointerSettings.h"

bool PointerSettings::setAcceleration(const Acceleration &acceleration)
{
    if (acceleration.firstThreshold < 0 || acceleration.secondThreshold < 0 || acceleration.level < 0
        || acceleration.level > 2)
        return false;
    return applyAcceleration(acceleration);
}

bool PointerSettings::setSpeed(int speed)
{
    // An out-of-range speed returns false without calling applySpeed.
    return speed >= kSlowestSpeed && speed <= kFastestSpeed && applySpeed(speed);
}

bool PointerSettings::setWheelScrollLines(int lines)
{
    return lines >= 0 && applyWheelScrollLines(lines);
}
