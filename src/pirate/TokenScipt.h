#pragma once
// A token on the water (the class name is spelled as the content files name it). Five seconds
// after it is placed its own animation starts (it blinks and goes if nobody takes it). When the
// pirate touches it, the pirate is pulled onto it, cannot be steered for 0.7 seconds nor hit for
// 1.6, and a big wave rises from it: the screen flashes, the view shakes, the device vibrates
// (unless switched off) and the wave clears the water.
#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

class TokenScipt : public Behaviour {
public:
    Ref<GameObject> flash;       ///< the screen flash: child 4 of the main camera's child 1; found at start
    Ref<GameObject> bigWave;     ///< template: the big wave
    Ref<GameObject> splash;      ///< template: the splash shown with the wave
    Ref<GameObject> tokenUse;    ///< template: the effect of the moment of pick-up
    Ref<GameObject> manager;     ///< the "Click_Detector" object; found at start
    Ref<GameObject> pirate;      ///< the pirate root, pulled onto the token; set at pick-up
    Ref<GameObject> pirateChild; ///< the pirate body that touched the token; set at pick-up
    Ref<GameObject> pirateRoot;  ///< the pirate root again; its children from 1 on are its foam trails
    Ref<GameObject> canvas;      ///< the screen overlay (child 1 of the main camera); found at start
    bool goToToken = false;      ///< the pirate is being pulled onto the token
    Vec3 tokenPos;               ///< the token's x and z at height 0
    Quat rotateDirectionPirate;  ///< the facing the pirate turns to while pulled
    float untouchedTime = 5;     ///< seconds before an untouched token's own animation starts
    float pullTime = 0.7f;       ///< seconds the pirate is pulled and cannot be steered
    float flashTime = 0.1f;      ///< from the wave to the shake and the vibration
    float shieldTime = 0.8f;     ///< then the pirate stays untouchable this long
    float turnSpeed = 300;       ///< degrees a second the pulled pirate turns, as when steered
    float pullSpeed = 50;        ///< units a second it is pulled, as it sails
    float splashHeight = 26;     ///< the wave's splash rises above the token
    float useLifetime = 2;       ///< the pick-up effect goes after this long

    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& c) override;

    /// Five seconds after the token is placed, its own animation starts.
    Routine deleteToken();
    /// The wave 0.7 seconds after the pick-up, and the pirate's shield until 1.6 seconds.
    Routine activeWave();
    /// Shows or hides the foam trails of a pirate root (its children from position 1 on).
    void pirateFoam(GameObject& root, bool active);

    static void describe(Describe<TokenScipt>& d);

private:
    void setSteering(bool on);
    void setHittable(bool on);
};
