#pragma once
// The 2D physics of a run, as an engine system (Box2D underneath; nothing of it shows here).
//
// Each frame, first thing: bodies and fixed shapes take their objects' current transforms, the
// world steps by the frame's game time, bodies write their new placement back to their objects,
// and then the trigger entries that began during the step are delivered, in order of object ids,
// to every behaviour of both objects. Bodies and colliders added, removed, enabled or disabled
// by game code (also from inside an entry) take effect at the next step; nothing of the world is
// changed while it steps. Nothing happens while the time scale is 0.
//
// Lengths: one world unit is `metresPerUnit` metres for the solver, which moves a body at most
// two metres per step; long frames are cut into steps of at most 1/60 second, so at 1 (the
// default) anything up to 120 world units per second moves freely.
//
// Game code reaches it through `scene().physics2D()`.
#include "engine/core/Math.h"
#include "engine/scene/EngineSystem.h"

#include <memory>

class Collider2D;
class Rigidbody2D;
class Scene;
template <class Self, class World> class PhysicsPart;

/// The 2D world: bodies, colliders and trigger entries.
class Physics2D : public EngineSystem {
public:
    Physics2D();
    ~Physics2D() override;
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    /// Acceleration of a body with gravity scale 1, world units per second squared.
    Vec2 gravity{0, -9.81f};
    /// Metres per world unit for the solver; set it before the first body is made.
    float metresPerUnit = 1;

    /// Bodies and colliders in the world now.
    size_t bodyCount() const;
    size_t colliderCount() const;

    void physics(Scene& scene) override;

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    friend class PhysicsPart<Collider2D, Physics2D>;
    friend class PhysicsPart<Rigidbody2D, Physics2D>;
    struct Impl;
    void add(Collider2D& c);
    void remove(Collider2D& c);
    void add(Rigidbody2D& b);
    void remove(Rigidbody2D& b);
    Vec2 velocityOf(const Rigidbody2D& b) const;
    void setVelocity(Rigidbody2D& b, const Vec2& v);
    float angularVelocityOf(const Rigidbody2D& b) const;
    void setAngularVelocity(Rigidbody2D& b, float degreesPerSecond);
    std::unique_ptr<Impl> impl_;
};
