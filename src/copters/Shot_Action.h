#pragma once
// A player's fire button in the duel. Holding it swings the hero's cannon up and down between its
// two ends (at the stored sweep speed, with the aiming sound); letting go fires the cannon once,
// in the direction it points at that moment, and locks the button for 1.2 seconds. The swing
// keeps its direction between presses. The button's trigger (the Button on the same object)
// hands touch-down and touch-up to `onPress` and `onRelease`; it is switched off while reloading.
// Under a pause (game time stopped) the button is let go without a shot, and a press made then
// (or its release later) does nothing: only a new press after the pause aims and fires.
#include "engine/scene/Behaviour.h"

class Bullet_Instance;

class Shot_Action : public Behaviour {
public:
    Ref<GameObject> player;                     ///< an object of this button's hero; names the firing state
    Ref<GameObject> playerCannon;               ///< the hero's cannon: animation player and Bullet_Instance
    Ref<GameObject> buttonReloading;            ///< the overlay shown over the button while it reloads
    bool buttonTouched = false;                 ///< held, from press to release
    bool up = false;                            ///< swinging towards upRotation
    bool down = false;                          ///< swinging towards downRotation
    Quat upRotation = Quat::euler(0, 0, 40);    ///< upper end of the sweep
    Quat downRotation = Quat::euler(0, 0, -40); ///< lower end of the sweep

    void update() override;
    /// A finger (or key) went down on the button: aiming starts.
    void onPress();
    /// It came up: fire, and lock the button while reloading.
    void onRelease();
    /// Shows the reload overlay (the button's reload display calls it).
    void reloadAmmo();
    /// The reload lock.
    Routine reloadingAmmo();

    static void describe(Describe<Shot_Action>& d);

private:
    float sweepSpeed() const;
    bool missileLoaded() const;
    void setTrigger(bool on);
    void playOnButton(const char* state);
    bool paused() const;
    void stopAiming();
    bool pressCounts_ = false; // the press under way began outside a pause
};
