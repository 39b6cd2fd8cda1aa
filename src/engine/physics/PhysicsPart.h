#pragma once
// What the colliders and bodies of both physics worlds share. Such a part takes part in its world
// while it is enabled on an object active in the hierarchy: it joins the scene's world in
// `onEnable` and leaves it in `onDisable`; when it is destroyed the world forgets it. A copy starts
// outside any world, whatever the original was in.
#include "engine/scene/Component.h"

#include <cstdint>

/// Base of the components of one physics world: `Self` is the collider or body class, `World` the
/// world it joins (`Physics3D` or `Physics2D`).
template <class Self, class World> class PhysicsPart : public Component {
public:
    /// True while this takes part in physics (enabled, active, in a world).
    bool inWorld() const { return slot_ != kNoSlot; }

    void onEnable() override;
    void onDisable() override;

protected:
    PhysicsPart() = default;
    PhysicsPart(const PhysicsPart& o) : Component(o) {} // the world's bookkeeping stays behind
    /// The world that knows this part, or null.
    World* world() const { return world_; }

private:
    friend World;
    static constexpr uint32_t kNoSlot = UINT32_MAX;
    World* world_ = nullptr;  // the world that knows this part
    uint32_t slot_ = kNoSlot; // index in the world's table of such parts
};

class Collider;
class Rigidbody;
class Collider2D;
class Rigidbody2D;
class Physics3D;
class Physics2D;
extern template class PhysicsPart<Collider, Physics3D>;
extern template class PhysicsPart<Rigidbody, Physics3D>;
extern template class PhysicsPart<Collider2D, Physics2D>;
extern template class PhysicsPart<Rigidbody2D, Physics2D>;
