#pragma once
// The collider object of a mine or a piece of wood. Another hazard, a shark or the big wave
// touching it sets off a mine at once, and breaks a wood with its animation and crack before
// it sinks.
#include "engine/Behaviour.h"

class ObjCollision : public Behaviour {
public:
    Ref<GameObject> Explosion; ///< blast template for a mine going off; may be left empty
    Ref<GameObject> root;      ///< the hazard's visual root: collider at child 1, "Foam" trails
    Ref<GameObject> dad;       ///< the whole hazard, removed when it is destroyed

    void onCollisionEnter(const Collision& c) override;

    static void describe(Describe<ObjCollision>& d) {
        d.name("ObjCollision").field("Explosion", &ObjCollision::Explosion).field("root", &ObjCollision::root).field("dad", &ObjCollision::dad);
    }
};
