#include "engine/physics/Physics3D.h"

#include "engine/internal/BoxOverlap.h"
#include "engine/internal/ContactDelivery.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

// Bullet is used as a plain collision world: every collider is a collision object placed where
// its game object stands. That keeps the things the game moves by hand (the pirate, sharks,
// walls) pairing with everything, with no motion states overwriting transforms and nothing
// falling asleep. Bodies are integrated here, before the contacts are looked for.

namespace {
btVector3 bt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 vec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion bt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}

/// An object's world placement, worked out in one walk from the root.
struct Pose {
    Vec3 pos;
    Quat rot;
    Vec3 scale = Vec3::one();
    bool operator==(const Pose&) const = default;
};

Pose poseOf(const GameObject& g) {
    GameObject::Pose w = g.worldPose();
    return {w.position, w.rotation, w.scale};
}

uint64_t pairKey(uint64_t a, uint64_t b) {
    if (a > b) std::swap(a, b);
    return (a << 32) | (b & 0xFFFFFFFFu);
}

float maxAbs(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}
} // namespace

// ---- the world ------------------------------------------------------------------------------------

struct Physics3D::Impl {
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
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            bool collides = (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
            if (!collides || impl->ignored.empty()) return collides;
            auto* a =
                static_cast<Entry*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
            auto* b =
                static_cast<Entry*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
            if (!a || !b) return true;
            return !impl->ignored.count(pairKey(a->serial, b->serial));
        }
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

    Impl() {
        filter.impl = this;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        dispatcher.setNearCallback(&Impl::near);
        world.setForceUpdateAllAabbs(false); // only moved colliders get new bounds (see sync)
    }

    ~Impl() {
        // Collision objects do not leave the world by themselves.
        for (auto& e : entries)
            if (e->inBullet) world.removeCollisionObject(&e->body);
    }

    void error(const std::string& text) const {
        if (log) log->error(text);
    }

    // ---- shapes ----

    /// Builds the Bullet shape for a collider at a world scale; false (and a logged message) if
    /// it cannot be built.
    bool build(Entry& e, const ColliderShape& s, const Vec3& scale) {
        e.shape.reset();
        e.meshArrays.reset();
        switch (s.kind) {
        case ColliderShape::Kind::Sphere: {
            float r = std::fabs(s.radius) * std::max(maxAbs(scale.x, scale.y), std::fabs(scale.z));
            e.shape = std::make_unique<btSphereShape>(std::max(r, 1e-4f));
            break;
        }
        case ColliderShape::Kind::Capsule: {
            int axis = std::clamp(s.axis, 0, 2);
            float len = axis == 0 ? std::fabs(scale.x) : axis == 1 ? std::fabs(scale.y) : std::fabs(scale.z);
            float across = axis == 0   ? maxAbs(scale.y, scale.z)
                           : axis == 1 ? maxAbs(scale.x, scale.z)
                                       : maxAbs(scale.x, scale.y);
            float r = std::max(std::fabs(s.radius) * across, 1e-4f);
            float h = std::max(std::fabs(s.height) * len - 2 * r, 0.0f);
            if (axis == 0)
                e.shape = std::make_unique<btCapsuleShapeX>(r, h);
            else if (axis == 1)
                e.shape = std::make_unique<btCapsuleShape>(r, h);
            else
                e.shape = std::make_unique<btCapsuleShapeZ>(r, h);
            break;
        }
        case ColliderShape::Kind::Box: {
            Vec3 half{std::fabs(s.size.x * scale.x) * 0.5f, std::fabs(s.size.y * scale.y) * 0.5f,
                      std::fabs(s.size.z * scale.z) * 0.5f};
            half = {std::max(half.x, 1e-4f), std::max(half.y, 1e-4f), std::max(half.z, 1e-4f)};
            auto box = std::make_unique<btBoxShape>(bt(half));
            // The margin rounds the edges; keep it well inside small boxes.
            float smallest = std::min({half.x, half.y, half.z});
            box->setMargin(std::min(box->getMargin(), smallest * 0.2f));
            e.shape = std::move(box);
            break;
        }
        case ColliderShape::Kind::Mesh: {
            const auto& verts = *s.vertices;
            const auto& tris = *s.indices;
            e.meshVerts.clear();
            e.meshTris.clear();
            for (const Vec3& v : verts)
                e.meshVerts.insert(e.meshVerts.end(), {v.x, v.y, v.z});
            int n = static_cast<int>(verts.size());
            size_t bad = 0;
            for (size_t i = 0; i + 2 < tris.size(); i += 3) {
                int a = tris[i], b = tris[i + 1], c = tris[i + 2];
                if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
                    ++bad;
                    continue;
                }
                e.meshTris.insert(e.meshTris.end(), {a, b, c});
            }
            if (bad || tris.size() % 3)
                error("MeshCollider on " + e.object->path() + ": " + std::to_string(bad) +
                      " triangles name vertices that do not exist and were left out; give three "
                      "vertex numbers below " +
                      std::to_string(n) + " per triangle");
            if (e.meshTris.empty()) {
                error("MeshCollider on " + e.object->path() +
                      " has no triangles; set its vertices and indices "
                      "(or use setFlatGrid)");
                return false;
            }
            e.meshArrays = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(e.meshTris.size() / 3), e.meshTris.data(), static_cast<int>(3 * sizeof(int)),
                n, e.meshVerts.data(), static_cast<int>(3 * sizeof(float)));
            auto mesh = std::make_unique<btBvhTriangleMeshShape>(e.meshArrays.get(), true, true);
            mesh->setLocalScaling(bt(scale));
            e.shape = std::move(mesh);
            break;
        }
        }
        return true;
    }

    /// World transform of a collider's shape: the object's placement moved by its scaled centre.
    static btTransform placement(const Pose& p, const ColliderShape& s) {
        Vec3 origin = p.pos + p.rot * Vec3::scale(p.scale, s.center);
        return btTransform(bt(p.rot), bt(origin));
    }

    void insert(Entry& e) {
        e.body.setCollisionFlags(e.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
        // A collider that only answers queries pairs with nothing (its mask matches no group);
        // rays and box queries choose what they meet themselves.
        if (e.queryOnly)
            world.addCollisionObject(&e.body, btBroadphaseProxy::DefaultFilter, 0);
        else
            world.addCollisionObject(&e.body);
        e.inBullet = true;
        e.changedFor = steps + 1;
    }

    /// Works out a pair's contact, unless both sides stand as they stood when it was last
    /// worked out: then its contact points are still the answer.
    static void near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        if (pair.m_algorithm) {
            const Entry* a = entryOf(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
            const Entry* b = entryOf(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
            if (a && b && a->resting && b->resting) return;
        }
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }

    void extract(Entry& e) {
        if (!e.inBullet) return;
        world.removeCollisionObject(&e.body);
        e.inBullet = false;
    }

    /// Brings collider `i` up to date with its object; with `settings` also with its own
    /// fields (shape, trigger), which only the frame step reads.
    void sync(size_t i, bool settings, uint64_t clock) {
        Hot& h = hot[i];
        Entry& e = *h.entry;
        // An object that has not moved since its pose was taken stands there still.
        bool moved = !e.placed || h.object->movedSince(h.placedAt);
        if (!moved && !settings) return;
        Pose p = moved ? poseOf(*h.object) : h.pose;
        h.placedAt = clock;
        bool rebuild = !e.placed || !(p.scale == h.pose.scale);
        if (settings) {
            ColliderShape s = e.collider->shape();
            e.trigger = e.collider->isTrigger;
            if (!(s == e.built)) {
                e.built = s;
                rebuild = true;
            }
            if (e.queryOnly != e.collider->queryOnly) {
                e.queryOnly = e.collider->queryOnly;
                rebuild = true; // back into the world with its new pairing
            }
        }
        if (rebuild) {
            extract(e);
            if (!e.placed) e.built = e.collider->shape();
            h.pose = p;
            e.placed = true;
            if (!build(e, e.built, p.scale)) return;
            e.body.setCollisionShape(e.shape.get());
            e.body.setWorldTransform(placement(p, e.built));
            insert(e);
            return;
        }
        if (p.pos == h.pose.pos && p.rot == h.pose.rot) return;
        h.pose = p;
        if (!e.inBullet) return;
        e.body.setWorldTransform(placement(p, e.built));
        world.updateSingleAabb(&e.body);
        e.changedFor = steps + 1;
    }

    /// Brings every collider up to date (`settings`: at a step, fields too); a query between
    /// steps when nothing moved and nothing joined has nothing to do.
    void syncAll(bool settings) {
        uint64_t clock = scene ? scene->transformChanges() : 0;
        if (!settings && clock == syncedAt && freshCount == 0) return;
        // The objects live all over the heap: ask for the next ones while working on this one.
        constexpr size_t kAhead = 8;
        for (size_t i = 0; i < hot.size(); ++i) {
            if (i + kAhead < hot.size()) {
                const char* o = reinterpret_cast<const char*>(hot[i + kAhead].object);
                __builtin_prefetch(o);
                __builtin_prefetch(o + sizeof(GameObject) - 64);
            }
            sync(i, settings || hot[i].fresh, clock);
            if (settings) {
                hot[i].fresh = false;
                Entry& e = *hot[i].entry;
                e.resting = e.changedFor <= steps; // placed and shaped before this step
            }
        }
        if (settings) freshCount = 0;
        syncedAt = clock;
    }

    static Entry* entryOf(const btCollisionObject* o) { return static_cast<Entry*>(o->getUserPointer()); }

    /// The quick answer of a box query for one collider, from its shape as built and placed.
    BoxVerdict boxVerdict(const Entry& e, const QueryBox& q) {
        const btTransform& t = e.body.getWorldTransform();
        const btMatrix3x3& m = t.getBasis();
        Vec3 origin = vec(t.getOrigin());
        switch (e.shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            return boxVersusSphere(q, origin, static_cast<const btSphereShape&>(*e.shape).getRadius());
        case BOX_SHAPE_PROXYTYPE: {
            const Vec3 axes[3] = {vec(m.getColumn(0)), vec(m.getColumn(1)), vec(m.getColumn(2))};
            return boxVersusBox(q, origin, axes,
                                vec(static_cast<const btBoxShape&>(*e.shape).getHalfExtentsWithMargin()));
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(*e.shape);
            Vec3 along = vec(m.getColumn(c.getUpAxis())) * c.getHalfHeight();
            return boxVersusCapsule(q, origin + along, origin - along, c.getRadius());
        }
        case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
            // A few triangles (the water's two) are quicker to test one by one than to ask.
            constexpr size_t kFewTriangles = 64;
            if (e.meshTris.size() > 3 * kFewTriangles) return BoxVerdict::Unsure;
            Vec3 scale = vec(e.shape->getLocalScaling());
            corners.clear();
            for (int i : e.meshTris) {
                const float* v = &e.meshVerts[static_cast<size_t>(3 * i)];
                corners.push_back(vec(t * bt(Vec3::scale(scale, {v[0], v[1], v[2]}))));
            }
            return boxVersusTriangles(q, corners);
        }
        default:
            return BoxVerdict::Unsure;
        }
    }
    std::vector<Vec3> corners; // scratch of boxVerdict
    static bool onLayers(const Entry& e, uint32_t mask) {
        int l = e.object->layer();
        return l >= 0 && l < 32 && (mask & (1u << l));
    }

    /// Finds the pairs touching now (sorted by key) from the contact manifolds.
    void findTouching(float tolerance) {
        now.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int k = m->getNumContacts();
            if (k == 0) continue;
            int best = -1;
            float bestDist = std::numeric_limits<float>::max();
            for (int j = 0; j < k; ++j) {
                float d = m->getContactPoint(j).getDistance();
                if (d < bestDist) {
                    bestDist = d;
                    best = j;
                }
            }
            if (bestDist > tolerance) continue;
            Entry* a = entryOf(m->getBody0());
            Entry* b = entryOf(m->getBody1());
            if (!a || !b) continue;
            uint64_t key = pairKey(a->serial, b->serial);
            if (!ignored.empty() && ignored.count(key)) continue; // a manifold left over from before
            const btManifoldPoint& cp = m->getContactPoint(best);
            Vec3 point = vec((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
            now.push_back({key, a, b, point});
        }
        std::sort(now.begin(), now.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
    }
};

// ---- the system -------------------------------------------------------------------------------

Physics3D::Physics3D() : impl_(std::make_unique<Impl>()) {}

Physics3D::~Physics3D() {
    for (Collider* c : impl_->known) {
        c->world_ = nullptr;
        c->slot_ = Collider::kNoSlot;
    }
    for (Rigidbody* b : impl_->bodies) {
        b->world_ = nullptr;
        b->slot_ = Rigidbody::kNoSlot;
    }
}

size_t Physics3D::colliderCount() const {
    return impl_->entries.size();
}

uint64_t Physics3D::serialOf(Collider& c) {
    assert((!c.world_ || c.world_ == this) && "a collider belongs to one world");
    if (!c.world_) {
        c.world_ = this;
        impl_->known.insert(&c);
    }
    if (!c.serial_) c.serial_ = ++impl_->nextSerial;
    return c.serial_;
}

void Physics3D::add(Collider& c) {
    if (c.slot_ != Collider::kNoSlot) return;
    if (!impl_->log && c.inScene()) impl_->log = &c.scene().log();
    if (!impl_->scene && c.inScene()) impl_->scene = &c.scene();
    auto e = std::make_unique<Impl::Entry>();
    e->collider = &c;
    e->object = &c.gameObject();
    e->serial = serialOf(c);
    e->body.setUserPointer(e.get());
    c.slot_ = static_cast<uint32_t>(impl_->entries.size());
    impl_->hot.push_back({e->object, e.get(), {}, 0, true});
    ++impl_->freshCount;
    impl_->entries.push_back(std::move(e));
    impl_->sync(c.slot_, true, impl_->scene ? impl_->scene->transformChanges() : 0);
}

void Physics3D::remove(Collider& c) {
    if (c.slot_ == Collider::kNoSlot) return;
    auto& list = impl_->entries;
    uint32_t i = c.slot_;
    assert(i < list.size() && list[i]->collider == &c);
    impl_->extract(*list[i]);
    if (impl_->hot[i].fresh) --impl_->freshCount;
    if (i + 1 != list.size()) {
        list[i] = std::move(list.back());
        impl_->hot[i] = impl_->hot.back();
        list[i]->collider->slot_ = i;
    }
    list.pop_back();
    impl_->hot.pop_back();
    c.slot_ = Collider::kNoSlot;
    // A collider that comes back begins anew with whatever it then touches.
    uint64_t s = c.serial_;
    std::erase_if(impl_->touching, [s](uint64_t k) { return (k >> 32) == s || (k & 0xFFFFFFFFu) == s; });
}

void Physics3D::forget(Collider& c) {
    remove(c);
    auto it = impl_->ignoredWith.find(c.serial_);
    if (it != impl_->ignoredWith.end()) {
        for (uint64_t other : it->second) {
            impl_->ignored.erase(pairKey(c.serial_, other));
            auto jt = impl_->ignoredWith.find(other);
            if (jt != impl_->ignoredWith.end()) std::erase(jt->second, c.serial_);
        }
        impl_->ignoredWith.erase(it);
    }
    impl_->known.erase(&c);
    c.world_ = nullptr;
}

void Physics3D::add(Rigidbody& b) {
    if (b.slot_ != Rigidbody::kNoSlot) return;
    b.world_ = this;
    b.slot_ = static_cast<uint32_t>(impl_->bodies.size());
    impl_->bodies.push_back(&b);
}

void Physics3D::remove(Rigidbody& b) {
    if (b.slot_ == Rigidbody::kNoSlot) return;
    auto& list = impl_->bodies;
    uint32_t i = b.slot_;
    assert(i < list.size() && list[i] == &b);
    if (i + 1 != list.size()) {
        list[i] = list.back();
        list[i]->slot_ = i;
    }
    list.pop_back();
    b.slot_ = Rigidbody::kNoSlot;
    b.world_ = nullptr;
}

void Physics3D::syncTransforms() {
    impl_->syncAll(false);
}

// ---- exempted pairs ---------------------------------------------------------------------------------

void Physics3D::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    uint64_t sa = serialOf(a), sb = serialOf(b);
    uint64_t key = pairKey(sa, sb);
    Impl& w = *impl_;
    auto entry = [&](Collider& c) -> Impl::Entry* {
        return c.slot_ != Collider::kNoSlot ? w.entries[c.slot_].get() : nullptr;
    };
    Impl::Entry* ea = entry(a);
    Impl::Entry* eb = entry(b);
    if (ignore) {
        if (!w.ignored.insert(key).second) return;
        w.ignoredWith[sa].push_back(sb);
        w.ignoredWith[sb].push_back(sa);
        // A pair that touches now keeps its old contact points in the cache unless it goes.
        if (ea && eb && ea->inBullet && eb->inBullet)
            w.broadphase.getOverlappingPairCache()->removeOverlappingPair(
                ea->body.getBroadphaseHandle(), eb->body.getBroadphaseHandle(), &w.dispatcher);
    } else {
        if (!w.ignored.erase(key)) return;
        std::erase(w.ignoredWith[sa], sb);
        std::erase(w.ignoredWith[sb], sa);
        // The broadphase only pairs objects when their bounds change: put one back in afresh
        // so a pair that overlaps now is found again.
        if (ea && eb && ea->inBullet && eb->inBullet) {
            w.extract(*ea);
            w.insert(*ea);
        }
    }
}

bool Physics3D::collisionIgnored(const Collider& a, const Collider& b) const {
    if (!a.serial_ || !b.serial_) return false;
    return impl_->ignored.count(pairKey(a.serial_, b.serial_)) > 0;
}

// ---- the frame ---------------------------------------------------------------------------------------

void Physics3D::physics(Scene& scene) {
    Impl& w = *impl_;
    if (!w.log) w.log = &scene.log();
    float dt = scene.time().deltaTime();
    if (dt <= 0) return; // paused: nothing moves and nothing begins

    for (Rigidbody* b : w.bodies) {
        if (b->isKinematic) continue;
        if (b->useGravity) b->velocity += gravity * (b->gravityScale * dt);
        if (b->drag > 0) b->velocity *= 1.0f / (1.0f + b->drag * dt);
        GameObject& g = b->gameObject();
        g.setPosition(g.position() + b->velocity * dt);
    }

    w.syncAll(true);
    w.world.computeOverlappingPairs();
    w.dispatcher.dispatchAllCollisionPairs(w.broadphase.getOverlappingPairCache(), w.world.getDispatchInfo(),
                                           &w.dispatcher);
    w.findTouching(contactTolerance);
    ++w.steps;

    // Pairs touching now that did not touch after the last step began in this frame.
    struct Touch {
        Vec3 point;
        bool trigger;
    };
    std::vector<ContactBegin<Collider, Touch>> begins;
    w.nowKeys.clear();
    size_t j = 0;
    for (const Impl::Touch& t : w.now) {
        w.nowKeys.push_back(t.key);
        while (j < w.touching.size() && w.touching[j] < t.key)
            ++j;
        if (j < w.touching.size() && w.touching[j] == t.key) continue;
        Impl::Entry* a = t.a;
        Impl::Entry* b = t.b;
        if (b->object->id() < a->object->id() ||
            (b->object->id() == a->object->id() && b->serial < a->serial))
            std::swap(a, b);
        begins.push_back({a->object->id(), b->object->id(), a->serial, b->serial, Ref<Collider>(a->collider),
                          Ref<Collider>(b->collider), Ref<GameObject>(a->object), Ref<GameObject>(b->object),
                          Touch{t.point, a->trigger || b->trigger}});
    }
    w.touching.swap(w.nowKeys);
    if (begins.empty()) return;
    deliverContacts(begins,
                    [](Behaviour& bh, Collider* mine, Collider* other, GameObject* otherObj, const Touch& t) {
                        if (t.trigger)
                            bh.onTriggerEnter(TriggerEntry{other, otherObj, mine});
                        else
                            bh.onCollisionEnter(Collision{other, otherObj, mine, t.point});
                    });
}

// ---- queries -------------------------------------------------------------------------------------------

std::optional<RaycastHit> Physics3D::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                             uint32_t layerMask, bool hitTriggers) {
    Vec3 dir = direction.normalized();
    if (dir.sqrLength() == 0 || !(maxDistance > 0)) return std::nullopt;
    impl_->syncAll(false);
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        uint32_t mask;
        bool triggers;
        Callback(const btVector3& from, const btVector3& to, uint32_t m, bool t)
            : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* e = Impl::entryOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
            return e && (triggers || !e->trigger) && Impl::onLayers(*e, mask);
        }
    };
    btVector3 from = bt(origin), to = bt(origin + dir * maxDistance);
    Callback cb(from, to, layerMask, hitTriggers);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    auto* e = Impl::entryOf(cb.m_collisionObject);
    RaycastHit hit;
    hit.point = vec(cb.m_hitPointWorld);
    hit.normal = vec(cb.m_hitNormalWorld).normalized();
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.collider = e->collider;
    hit.gameObject = e->object;
    return hit;
}

void Physics3D::collidersAround(const Vec3& min, const Vec3& max, std::vector<Collider*>& out,
                                uint32_t layerMask, bool hitTriggers) {
    out.clear();
    impl_->syncAll(false);
    struct Callback : btBroadphaseAabbCallback {
        std::vector<Collider*>& out;
        uint32_t mask;
        bool triggers;
        Callback(std::vector<Collider*>& o, uint32_t m, bool t) : out(o), mask(m), triggers(t) {}
        bool process(const btBroadphaseProxy* proxy) override {
            auto* e = Impl::entryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            if (e && (triggers || !e->trigger) && Impl::onLayers(*e, mask)) out.push_back(e->collider);
            return true;
        }
    } cb(out, layerMask, hitTriggers);
    impl_->world.getBroadphase()->aabbTest(bt(min), bt(max), cb);
}

std::vector<Collider*> Physics3D::overlapBox(const Vec3& center, const Vec3& halfExtents, uint32_t layerMask,
                                             bool hitTriggers) {
    impl_->syncAll(false);
    Vec3 half{std::max(std::fabs(halfExtents.x), 1e-4f), std::max(std::fabs(halfExtents.y), 1e-4f),
              std::max(std::fabs(halfExtents.z), 1e-4f)};
    btBoxShape box(bt(half));
    box.setMargin(0); // a sharp box: the test is exact at its edges and corners
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));

    struct Callback : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe;
        uint32_t mask;
        bool triggers;
        float tolerance;
        std::vector<Impl::Entry*> found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* e = Impl::entryOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
            return e && (triggers || !e->trigger) && Impl::onLayers(*e, mask);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() > tolerance) return 0;
            const btCollisionObject* o =
                w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
            if (auto* e = Impl::entryOf(o)) found.push_back(e);
            return 0;
        }
    } cb;
    cb.probe = &probe;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    cb.tolerance = contactTolerance;
    cb.m_closestDistanceThreshold = contactTolerance;

    // What the broadphase finds around the box (as Bullet's own contact test would look), each
    // answered by a quick test when the answer is beyond doubt, and by Bullet's exact one when not.
    struct Near : btBroadphaseAabbCallback {
        std::vector<Impl::Entry*> list;
        bool process(const btBroadphaseProxy* proxy) override {
            if (auto* e = Impl::entryOf(static_cast<btCollisionObject*>(proxy->m_clientObject)))
                list.push_back(e);
            return true;
        }
    } near;
    impl_->broadphase.aabbTest(bt(center - half), bt(center + half), near);
    // Far more than the rounding of the quick tests, far less than anything a player sees.
    constexpr float kBand = 0.05f;
    const QueryBox q{center, half, contactTolerance, kBand};
    for (Impl::Entry* e : near.list) {
        if (!cb.needsCollision(e->body.getBroadphaseHandle())) continue;
        switch (impl_->boxVerdict(*e, q)) {
        case BoxVerdict::Overlaps:
            cb.found.push_back(e);
            break;
        case BoxVerdict::Misses:
            break;
        case BoxVerdict::Unsure:
            impl_->world.contactPairTest(&probe, &e->body, cb);
            break;
        }
    }

    std::sort(cb.found.begin(), cb.found.end(), [](const Impl::Entry* x, const Impl::Entry* y) {
        if (x->object->id() != y->object->id()) return x->object->id() < y->object->id();
        return x->serial < y->serial;
    });
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    std::vector<Collider*> out;
    out.reserve(cb.found.size());
    for (auto* e : cb.found)
        out.push_back(e->collider);
    return out;
}
