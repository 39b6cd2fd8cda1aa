#pragma once
// A box-shaped 3D collider aligned with its object's axes, `size` long on each, centred on the
// object's origin plus `center`.
#include "engine/physics/Collider.h"

/// A box collider.
class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1}; ///< full edge lengths, in local units

    ColliderShape shape() const override;
    static void describe(Describe<BoxCollider>& d);
};
