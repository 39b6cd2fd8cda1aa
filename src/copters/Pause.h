#pragma once
// Pause and resume of the copters duel. The backdrop is the duel's win screen, shown with its
// end-of-match behaviour and its animation switched off so that pausing neither ends the match
// nor plays the win animation; the menu stays active all duel long and is only moved: on screen
// (local height 135) while paused, off screen (1200) otherwise. Paused means game time stopped
// (time scale 0) and every sound held at the listener.
#include "engine/scene/Behaviour.h"

class Pause : public Behaviour {
public:
    Ref<GameObject> pausePanel;   ///< the win screen, as backdrop
    Ref<GameObject> pauseMenu;    ///< the menu panel, moved on and off screen
    Ref<GameObject> returnButton; ///< shown only while paused

    /// The pause button: plays this object's sound, shows the menu and stops game time.
    void pauseGame();
    /// The resume control: hides the menu and lets game time run again.
    void unpauseGame();

    static void describe(Describe<Pause>& d);
};
