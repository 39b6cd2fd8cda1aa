#pragma once
// The big wave raised by a token. Cannon balls, mines and wood react to its tag themselves; here
// it sends every shark it meets back behind its shut gate, with a big splash where the shark
// was, and it washes warning markers away.
#include "engine/scene/Behaviour.h"

class BigWaveScript : public Behaviour {
public:
    Ref<GameObject> bigSplash; ///< template: the splash where the wave meets a shark
    Vec3 bigSplashPos;         ///< where the last big splash was placed

    void onCollisionEnter(const Collision& c) override;
    /// Warning markers are trigger areas: meeting one is an entry, not a solid contact.
    void onTriggerEnter(const TriggerEntry& t) override;

    static void describe(Describe<BigWaveScript>& d);

private:
    void meet(GameObject& other);
};
