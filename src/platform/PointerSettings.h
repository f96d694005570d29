#pragma once

#include <memory>

// The system's mouse settings: pointer acceleration, pointer speed and wheel scroll lines, in the
// units the page uses. What the display server can express is applied to it; every value is
// also kept in the user's settings, so the client's own choice survives where nothing applies.
class PointerSettings
{
public:
    // Two movement thresholds and an acceleration level: 0 none, 1 double the movement beyond the
    // first threshold, 2 also quadruple it beyond the second.
    struct Acceleration {
        int firstThreshold = 0;
        int secondThreshold = 0;
        int level = 0;
    };

    static constexpr int kSlowestSpeed = 1;
    static constexpr int kFastestSpeed = 20;

    virtual ~PointerSettings() = default;

    // False for negative thresholds or a level outside 0 to 2.
    bool setAcceleration(const Acceleration &acceleration);
    // Speeds run from kSlowestSpeed to kFastestSpeed; others are refused.
    bool setSpeed(int speed);
    // Lines per wheel notch; a negative count is refused.
    bool setWheelScrollLines(int lines);

    // The X server's pointer control where there is one, the user's settings file always.
    static std::unique_ptr<PointerSettings> createSystem();

protected:
    // Called with checked values only.
    virtual bool applyAcceleration(const Acceleration &acceleration) = 0;
    virtual bool applySpeed(int speed) = 0;
    virtual bool applyWheelScrollLines(int lines) = 0;
};
