#pragma once
// The 3D physics' insides: the Bullet world behind Physics3D and one entry per collider in it.
//
// Bullet is used as a plain collision world: every collider is a collision object placed where
// its game object stands. That keeps the things the game moves by hand (the pirate, sharks,
// walls) pairing with everything, with no motion states overwriting transforms and nothing
// falling asleep. Bodies are integrated by Physics3D, before the contacts are looked for.
//
// The shapes (built from a collider's fields at its object's scale, and the quick answers of a
// box query for each kind) are in Physics3DShapes.cpp; placing colliders, keeping them in step
// with their objects and finding the pairs that touch, in Physics3DWorld.cpp.
#include "engine/core/Math.h"
#include "engine/internal/BoxOverlap.h"
#include "engine/internal/CapsuleBoxContact.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics3D.h"
#include "engine/scene/GameObject.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class Log;
class Rigidbody;
class Scene;

namespace physics3d {
inline btVector3 bt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 vec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion bt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}

/// An object's world placement, worked out in one walk from the root.
struct Pose {
    Vec3 pos;
    Quat rot;
    Vec3 scale = Vec3::one();
    bool operator==(const Pose&) const = default;
};

inline Pose poseOf(const GameObject& g) {
    GameObject::Pose w = g.worldPose();
    return {w.position, w.rotation, w.scale};
}

/// One key for a pair of colliders, whichever comes first.
inline uint64_t pairKey(uint64_t a, uint64_t b) {
    if (a > b) std::swap(a, b);
    return (a << 32) | (b & 0xFFFFFFFFu);
}

inline float maxAbs(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}
} // namespace physics3d

/// The Bullet world and what it holds.
struct Physics3D::Impl {
    using Pose = physics3d::Pose;

    /// One collider in the world.
    struct Entry {
        Collider* collider = nullptr;
        GameObject* object = nullptr;
        uint64_t serial = 0;
        btCollisionObject body;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
        std::vector<float> meshVerts;
        std::vector<int> meshTris;
        ColliderShape built; // what the shape was built from
        bool placed = false;
        bool inBullet = false; // false while its shape cannot be built (a bad mesh)
        bool trigger = false;
        bool queryOnly = false;  // in the world for queries, out of every pair
        uint64_t changedFor = 0; // the step that first sees its latest placement or shape
        bool resting = false;    // this step: placed and shaped as at the last one
    };

    /// Keeps exempted pairs out of the pair cache.
    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    /// A pair that touches this frame.
    struct Touch {
        uint64_t key;
        Entry* a;
        Entry* b;
        Vec3 point;
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    Filter filter;
    physics3d::CapsuleBox::CreateFunc capsuleBox, boxCapsule; // the pair in either order

    std::vector<std::unique_ptr<Entry>> entries;
    /// What the per-query check reads, packed (same index as `entries`): where each collider's
    /// object stood when it was last placed.
    struct Hot {
        GameObject* object;
        Entry* entry;
        Pose pose;
        uint64_t placedAt; // the scene's count of transform changes when `pose` was taken
        bool fresh;        // joined since the last step: its fields may still be being set up
    };
    std::vector<Hot> hot;
    std::vector<Rigidbody*> bodies;
    std::unordered_set<Collider*> known; // colliders that point at this world
    std::unordered_set<uint64_t> ignored;
    std::unordered_map<uint64_t, std::vector<uint64_t>> ignoredWith; // serial → exempted partners
    std::vector<uint64_t> touching; // sorted keys of the pairs touching after the last step
    std::vector<Touch> now;         // scratch
    std::vector<uint64_t> nowKeys;  // scratch
    uint64_t nextSerial = 0;
    Log* log = nullptr;
    const Scene* scene = nullptr; // whose objects the colliders are on
    uint64_t steps = 0;           // steps run
    uint64_t syncedAt = 0;        // the scene's count of transform changes at the last full sync
    size_t freshCount = 0;        // entries with `fresh` set

    Impl();
    ~Impl();

    void error(const std::string& text) const;

    // ---- shapes (Physics3DShapes.cpp) ----

    /// Builds the Bullet shape for a collider at a world scale; false (and a logged message) if
    /// it cannot be built.
    bool build(Entry& e, const ColliderShape& s, const Vec3& scale);
    /// World transform of a collider's shape: the object's placement moved by its scaled centre.
    static btTransform placement(const Pose& p, const ColliderShape& s);
    /// The quick answer of a box query for one collider, from its shape as built and placed.
    BoxVerdict boxVerdict(const Entry& e, const QueryBox& q);
    std::vector<Vec3> corners; // scratch of boxVerdict

    // ---- the world (Physics3DWorld.cpp) ----

    void insert(Entry& e);
    /// Works out a pair's contact, unless both sides stand as they stood when it was last
    /// worked out: then its contact points are still the answer.
    static void near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);
    void extract(Entry& e);
    /// Brings collider `i` up to date with its object; with `settings` also with its own
    /// fields (shape, trigger), which only the frame step reads.
    void sync(size_t i, bool settings, uint64_t clock);
    /// Brings every collider up to date (`settings`: at a step, fields too); a query between
    /// steps when nothing moved and nothing joined has nothing to do.
    void syncAll(bool settings);

    static Entry* entryOf(const btCollisionObject* o) { return static_cast<Entry*>(o->getUserPointer()); }
    static bool onLayers(const Entry& e, uint32_t mask) {
        int l = e.object->layer();
        return l >= 0 && l < 32 && (mask & (1u << l));
    }

    /// Finds the pairs touching now (sorted by key) from the contact manifolds.
    void findTouching(float tolerance);
};
