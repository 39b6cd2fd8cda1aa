#pragma once
// A 2D collider with a polygon outline: any simple polygon, convex or not, with any number of
// corners (physics cuts it into convex pieces). The default is a unit square around the origin.
// An outline that encloses no area is logged and left out of physics.
#include "engine/physics/Collider2D.h"

#include <vector>

/// A polygon collider.
class PolygonCollider2D : public Collider2D {
public:
    std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}; ///< local units

    /// A `width` by `height` rectangle centred on the origin.
    void setBox(float width, float height);

    Collider2DShape shape() const override;
    static void describe(Describe<PolygonCollider2D>& d);
};
