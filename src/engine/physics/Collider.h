#pragma once
// Base of the 3D colliders (sphere, capsule, box, triangle mesh). A collider exists for physics
// while it is enabled on an object active in the hierarchy: it joins the 3D world in `onEnable`
// and leaves it in `onDisable` or when it is destroyed. It follows its object's world position,
// rotation and scale; physics reads them at the start of each frame and before each query.
//
// A solid collider reports a solid contact when it begins to touch another solid one; a trigger
// (`isTrigger`) reports a trigger entry, to both sides, when anything begins to overlap it. A
// collider that only answers queries (`queryOnly`: a surface for taps, like the water) is met by
// ray casts and box queries and by nothing else: it never touches anything, so it costs the
// frame nothing.
#include "engine/core/Math.h"
#include "engine/physics/PhysicsPart.h"

#include <cstdint>
#include <vector>

class Physics3D;

/// What a collider's shape is, in the object's local space (scale not yet applied).
struct ColliderShape {
    enum class Kind { Sphere, Capsule, Box, Mesh };
    Kind kind = Kind::Sphere;
    Vec3 center;                                 ///< offset from the object's origin
    float radius = 0.5f;                         ///< sphere, capsule
    float height = 2;                            ///< capsule: total length, end caps included
    int axis = 1;                                ///< capsule: 0 x, 1 y, 2 z
    Vec3 size{1, 1, 1};                          ///< box: full edge lengths
    const std::vector<Vec3>* vertices = nullptr; ///< mesh
    const std::vector<int>* indices = nullptr;   ///< mesh: three per triangle
    uint64_t meshVersion = 0;                    ///< mesh: changes whenever the triangles do

    bool operator==(const ColliderShape&) const = default;
};

/// A 3D collider on a scene object.
class Collider : public PhysicsPart<Collider, Physics3D> {
public:
    Collider() = default;
    Collider(const Collider& o);
    ~Collider() override;

    bool isTrigger = false; ///< a trigger area: reports entries, never solid contacts
    bool queryOnly = false; ///< met by ray casts and box queries only: no contacts, no entries
    Vec3 center;            ///< offset of the shape from the object's origin, in local units

    /// The shape to build, in local space.
    virtual ColliderShape shape() const = 0;

protected:
    /// The fields every collider shares, for `describe` of the concrete classes.
    template <class T, class D> static void describeCommon(D& d) {
        d.field("isTrigger", static_cast<bool T::*>(&T::isTrigger))
            .field("queryOnly", static_cast<bool T::*>(&T::queryOnly))
            .field("center", static_cast<Vec3 T::*>(&T::center));
    }

private:
    friend class Physics3D;
    // The world knows a collider from its first registration (slot or exemptions) until it is
    // destroyed; a copied collider starts without a serial.
    uint64_t serial_ = 0; // order of first registration, for stable event order
};
