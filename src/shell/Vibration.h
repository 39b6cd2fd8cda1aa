#pragma once
// The settings toggle for vibration, on a button image with a sound: the image shows whether
// vibration is on, and a tap flips the stored "VibrationDisabled" (0 on, 1 off) with the click
// sound; switching it on vibrates once so the player feels the choice.
#include "engine/scene/Behaviour.h"

#include <memory>

class Sprite;

class Vibration : public Behaviour {
public:
    std::shared_ptr<const Sprite> vibrationOn;  ///< shown while vibration is on
    std::shared_ptr<const Sprite> vibrationOff; ///< shown while vibration is off

    void start() override;
    /// What a tap on the toggle does (bound to the button on the same object).
    void toggleVibration();

    static void describe(Describe<Vibration>& d);

private:
    void show(bool on);
};
