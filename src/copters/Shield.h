#pragma once
// A hero's shield, inactive until a shield power-up is collected. While it is up the hero's own
// colliders are off, so the next shot can touch only the shield: it bursts, taking that hit in
// the hero's place. The hero's 2D body goes while the shield is up and comes back when it breaks.
#include "engine/scene/Behaviour.h"

class Rigidbody2D;

class Shield : public Behaviour {
public:
    Ref<GameObject> player;           ///< the hero body it protects
    Ref<Rigidbody2D> playerRigidBody; ///< the 2D body given back to the hero after the hit
    Ref<GameObject> shieldAudio;      ///< template: the shield-break sound object

    void onEnable() override;
    void onTriggerEnter2D(const TriggerEntry2D& t) override;
    /// The shield is up: the hero body and its cannon can no longer be touched.
    void disablePlayerCollider();
    /// The shield has burst: the hero body and its cannon can be hit again.
    void enablePlayerCollider();

    static void describe(Describe<Shield>& d);
};
