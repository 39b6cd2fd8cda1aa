#pragma once
// The 3D physics of a run, as an engine system (Bullet underneath; nothing of it shows here).
//
// Each frame, first thing: bodies move under gravity, every live collider takes its object's
// current world transform, contacts are found, and the pairs that began to touch in this frame
// are delivered: two solid colliders → `onCollisionEnter` on every behaviour of both objects;
// a trigger and anything → `onTriggerEnter` on both. A pair is delivered once when it begins,
// again only after it has stopped touching for at least one frame. Delivery order is fixed by
// object ids (then by collider), so the same game plays the same way; a pair whose side has a
// removal pending is still delivered. Nothing happens while the time scale is 0. A pair of
// colliders that both stand as they stood at the last step (same placement, same shape) keeps
// what it had then, touching or not, without being worked out again; colliders that only answer
// queries take no part in pairs at all.
//
// Queries (ray cast, box overlap) see every collider where its object stands at the moment of
// the call, also objects moved earlier in the same frame, and colliders added since the last
// step with the fields they have now; only what moved since the last step or query is placed
// again. Later changes to a collider's own fields (its size, `isTrigger`, `queryOnly`) take
// effect at the next frame's step.
//
// Game code reaches it through `scene().physics3D()`.
#include "engine/core/Math.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/EngineSystem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Collider;
class Rigidbody;
class Scene;
template <class Self, class World> class PhysicsPart;

/// The 3D world: bodies, contacts, ray casts, box queries, exempted pairs.
class Physics3D : public EngineSystem {
public:
    /// Every collision layer.
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

    Physics3D();
    ~Physics3D() override;
    Physics3D(const Physics3D&) = delete;
    Physics3D& operator=(const Physics3D&) = delete;

    /// Acceleration of every body that uses gravity, world units per second squared.
    Vec3 gravity{0, -9.81f, 0};
    /// Two colliders closer than this (world units) count as touching; absorbs the small gaps
    /// the contact finder leaves between resting shapes.
    float contactTolerance = 0.01f;

    /// The nearest collider that a ray from `origin` along `direction` meets within
    /// `maxDistance`, among objects on `layerMask`'s layers; triggers count unless told not to.
    /// A ray that starts inside a shape does not hit that shape.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      uint32_t layerMask = kAllLayers, bool hitTriggers = true);
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance, uint32_t layerMask = kAllLayers,
                                      bool hitTriggers = true) {
        return raycast(ray.origin, ray.direction, maxDistance, layerMask, hitTriggers);
    }
    /// Puts into `out` (emptied first) the colliders whose bounds reach into the axis-aligned box
    /// from `min` to `max`, among objects on `layerMask`'s layers: a quick, loose look (bounds are
    /// a little larger than shapes) that tells where an exact query cannot hit anything.
    void collidersAround(const Vec3& min, const Vec3& max, std::vector<Collider*>& out,
                         uint32_t layerMask = kAllLayers, bool hitTriggers = true);
    /// Every collider whose shape overlaps (or touches) the axis-aligned box at `center` with
    /// `halfExtents`, by object id. Exact for spheres, capsules, boxes and meshes.
    std::vector<Collider*> overlapBox(const Vec3& center, const Vec3& halfExtents,
                                      uint32_t layerMask = kAllLayers, bool hitTriggers = true);

    /// Exempts a pair of colliders from touching each other (no contact, no trigger entry), or
    /// lifts the exemption. Takes effect at once, also for a pair that touches now. It lasts as
    /// long as both colliders exist, through disabling and enabling.
    void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    /// True when the pair is exempted.
    bool collisionIgnored(const Collider& a, const Collider& b) const;

    /// Brings every collider to its object's current placement (queries do this themselves).
    void syncTransforms();
    /// Colliders in the world now.
    size_t colliderCount() const;

    void physics(Scene& scene) override;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class PhysicsPart<Collider, Physics3D>;
    friend class PhysicsPart<Rigidbody, Physics3D>;
    struct Impl;
    void add(Collider& c);
    void remove(Collider& c);
    void forget(Collider& c);
    void add(Rigidbody& b);
    void remove(Rigidbody& b);
    uint64_t serialOf(Collider& c);
    std::unique_ptr<Impl> impl_;
};
