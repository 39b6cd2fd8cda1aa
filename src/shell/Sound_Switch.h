#pragma once
// A settings toggle for the music or the sound effects, on a button image with the click sound,
// beside the vibration toggle and in the pause menus. The image shows whether its side is on; a
// tap flips the stored switch and the audio service follows at once. Music switched on starts
// the menu music from its beginning; switched off, it is silent at once. The click (a sound
// source on the same object, where there is one) is heard when the effects come on, not when
// they go off; the pause menus' toggles have none, as sound is held while paused.
#include "engine/scene/Behaviour.h"

#include <memory>

class Sprite;

class Sound_Switch : public Behaviour {
public:
    bool music = false;                      ///< the music switch; else the sound effects
    std::shared_ptr<const Sprite> switchOn;  ///< shown while its side is on
    std::shared_ptr<const Sprite> switchOff; ///< shown while it is off

    /// Shows the stored state each time the toggle comes into view (a pause menu opening).
    void onEnable() override;
    /// What a tap on the toggle does (bound to the button around it).
    void toggleSound();

    static void describe(Describe<Sound_Switch>& d);

private:
    bool isOn();
    void show(bool on);
};
