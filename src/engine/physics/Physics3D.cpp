#include "engine/physics/Physics3D.h"

#include "engine/internal/ContactDelivery.h"
#include "engine/internal/Physics3DWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <cmath>

// The 3D world's own work: colliders and bodies joining and leaving, exempted pairs, the frame's
// step and the contacts that begin in it, ray casts and box queries. The Bullet world behind it,
// its shapes and its entries, are in engine/internal/Physics3DWorld.h.

using physics3d::bt;
using physics3d::pairKey;
using physics3d::vec;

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
