#pragma once
// Pause and resume of the pirate survival mode. The pause menu is the end menu in its paused
// form: the score table shows the top six results and a continue control, the initials panel
// is hidden, and taps on the water no longer steer. Paused means game time stopped (time scale
// 0) and every sound held at the listener. Each resume copies `supportObject` into the scene.
// A game that has ended (its tap input gone with the pirate) has nothing left to pause: the
// end menu is up then, and showing it paused would take the initials away; from then on the
// pause button does nothing at all, not even its click.
#include "engine/scene/Behaviour.h"

class Pause_Pirate : public Behaviour {
public:
    Ref<GameObject> pauseMenu;     ///< the menu shown while paused
    Ref<GameObject> initialsPanel; ///< hidden while paused, shown again on resume
    Ref<GameObject> scorePanel;    ///< the score table, with EndGame_HighScores
    Ref<GameObject> clickDetector; ///< takes the taps on the water; off while paused
    Ref<GameObject> supportObject; ///< template copied into the scene on each resume

    /// The pause button: shows the table paused, stops taps, sound and game time.
    void pauseGame();
    /// The continue control: hides the menu and lets the game run again.
    void unpauseGame();
    void update() override;

    static void describe(Describe<Pause_Pirate>& d);
};
