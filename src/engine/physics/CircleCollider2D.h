#pragma once
// A round 2D collider. Under a non-uniform scale the circle takes the larger of the x and y
// scale factors.
#include "engine/physics/Collider2D.h"

/// A circle collider.
class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f; ///< in local units

    Collider2DShape shape() const override;
    static void describe(Describe<CircleCollider2D>& d);
};
