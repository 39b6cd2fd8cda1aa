#pragma once
// A ball-shaped 3D collider around the object's origin (plus `center`). Under a non-uniform
// scale the ball takes the largest of the three scale factors.
#include "engine/physics/Collider.h"

/// A sphere collider.
class SphereCollider : public Collider {
public:
    float radius = 0.5f; ///< in local units

    ColliderShape shape() const override;
    static void describe(Describe<SphereCollider>& d);
};
