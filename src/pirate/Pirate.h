#pragma once
// The pirate body's contact rules. Floating wood stuns the pirate for 1.5 seconds (it stops
// where it is, ignores taps, shows stars and shakes the view); a mine, a cannon ball or a shark
// ends the game: the timer stops, the steering and the pirate go, and the overlay's death
// picture starts from where the pirate was on screen. The water is ignored.
#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

class RectTransform;

class Pirate : public Behaviour {
public:
    Ref<GameObject> Explosion;     ///< template: the blast where a mine or cannon ball hit
    Ref<GameObject> manager;       ///< carries the Click_Position_Manager
    Ref<GameObject> clickManager;  ///< the steering object, removed at the end
    Ref<GameObject> stars;         ///< stun stars, shown only while stunned
    Ref<GameObject> pirata;        ///< the death picture on the screen overlay
    Ref<GameObject> timer;         ///< carries the Timer
    Ref<GameObject> deathSounds;   ///< carries DeathSounds
    Ref<RectTransform> canvasRect; ///< the screen overlay (death animation, shake request)
    float stunSeconds = 1.5f;      ///< game seconds a wood contact keeps the pirate stunned

    void onCollisionEnter(const Collision& c) override;

    /// Where the pirate root shows on the overlay, in overlay units from its centre.
    Vec3 overlayPosition() const;

    static void describe(Describe<Pirate>& d);

private:
    void blast(const GameObject& at);
    void stun(GameObject& wood);
    Routine stunned();
    void finish();
    void playDeathSound(int type);
    void setSteering(bool on);
};
