#pragma once
// The collider object of a mine or a piece of wood. Another hazard, a shark or the big wave
// touching it sets off a mine at once, and breaks a wood with its animation and crack before
// it sinks.
#include "engine/scene/Behaviour.h"

class ObjCollision : public Behaviour {
public:
    Ref<GameObject> Explosion; ///< blast template for a mine going off; may be left empty
    Ref<GameObject> root;      ///< the hazard's visual root: collider at child 1, "Foam" trails
    Ref<GameObject> dad;       ///< the whole hazard, removed when it is destroyed
    float blastHeight = 2;     ///< height above the water a mine's blast shows at
    float foamDelay = 0.01f;   ///< seconds before a broken wood's foam trails go

    void onCollisionEnter(const Collision& c) override;

    static void describe(Describe<ObjCollision>& d);
};
