#pragma once
// A capsule-shaped 3D collider: a cylinder with half-ball ends along one local axis. `height` is
// the whole length, ends included; a height below twice the radius makes it a ball. Under scale
// the length follows the axis' factor and the radius the larger of the other two.
#include "engine/physics/Collider.h"

/// A capsule collider.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f; ///< in local units
    float height = 2;    ///< end to end, in local units
    int direction = 1;   ///< the long axis: 0 x, 1 y, 2 z

    ColliderShape shape() const override;
    static void describe(Describe<CapsuleCollider>& d);
};
