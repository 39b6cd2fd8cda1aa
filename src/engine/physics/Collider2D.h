#pragma once
// Base of the 2D colliders (circle, polygon). The 2D world is the x-y plane of the scene;
// z and the tilt out of that plane are ignored. A collider exists for physics while it is
// enabled on an object active in the hierarchy. It belongs to the body (`Rigidbody2D`) of its
// own object or of the nearest ancestor that has one, and moves with it; a collider with no
// body above it is a fixed shape that follows its object's transform every frame.
//
// When two 2D colliders begin to overlap and at least one of them is a trigger, both objects'
// behaviours get `onTriggerEnter2D` in that frame's physics phase (at least one side must
// belong to a body: two fixed shapes never meet). Two solid colliders push each other apart
// and report nothing. Colliders of one `group` never meet.
#include "engine/core/Math.h"
#include "engine/physics/PhysicsPart.h"

#include <cstdint>
#include <vector>

class Physics2D;
class Rigidbody2D;

/// What a 2D collider's shape is, in its object's local space (scale not yet applied).
struct Collider2DShape {
    enum class Kind { Circle, Polygon };
    Kind kind = Kind::Circle;
    Vec2 offset;                               ///< shift from the object's origin
    float radius = 0.5f;                       ///< circle
    const std::vector<Vec2>* points = nullptr; ///< polygon outline, in order, either winding
};

/// A 2D collider on a scene object.
class Collider2D : public PhysicsPart<Collider2D, Physics2D> {
public:
    Collider2D() = default;
    Collider2D(const Collider2D& o);
    ~Collider2D() override;

    bool isTrigger = false; ///< a trigger area: reports entries, pushes nothing
    Vec2 offset;            ///< shift of the shape from the object's origin, in local units
    /// Colliders that share a group other than 0 never touch each other (no entry, no push): a
    /// shot and the one who fired it. A change takes effect at the next step, also for a pair
    /// that touches now.
    uint64_t group = 0;

    /// The shape to build, in local space.
    virtual Collider2DShape shape() const = 0;
    /// The body this collider moves with (its own object's or the nearest ancestor's), or null.
    Rigidbody2D* attachedRigidbody() const;

protected:
    /// The fields every 2D collider shares, for `describe` of the concrete classes.
    template <class T, class D> static void describeCommon(D& d) {
        d.field("isTrigger", static_cast<bool T::*>(&T::isTrigger))
            .field("offset", static_cast<Vec2 T::*>(&T::offset));
    }
};
