// The 3D world's colliders in Bullet: placed and kept in step with their objects, and the pairs
// that touch.
#include "engine/internal/Physics3DWorld.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <limits>

using physics3d::bt;
using physics3d::pairKey;
using physics3d::poseOf;
using physics3d::vec;

bool Physics3D::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    bool collides = (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                    (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    if (!collides || impl->ignored.empty()) return collides;
    auto* a = static_cast<Entry*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* b = static_cast<Entry*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (!a || !b) return true;
    return !impl->ignored.count(pairKey(a->serial, b->serial));
}

Physics3D::Impl::Impl() {
    filter.impl = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&Impl::near);
    world.setForceUpdateAllAabbs(false); // only moved colliders get new bounds (see sync)
    boxCapsule.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsule);
}

Physics3D::Impl::~Impl() {
    // Collision objects do not leave the world by themselves.
    for (auto& e : entries)
        if (e->inBullet) world.removeCollisionObject(&e->body);
}

void Physics3D::Impl::error(const std::string& text) const {
    if (log) log->error(text);
}

void Physics3D::Impl::insert(Entry& e) {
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

void Physics3D::Impl::near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    if (pair.m_algorithm) {
        const Entry* a = entryOf(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
        const Entry* b = entryOf(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
        if (a && b && a->resting && b->resting) return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

void Physics3D::Impl::extract(Entry& e) {
    if (!e.inBullet) return;
    world.removeCollisionObject(&e.body);
    e.inBullet = false;
}

void Physics3D::Impl::sync(size_t i, bool settings, uint64_t clock) {
    Hot& h = hot[i];
    Entry& e = *h.entry;
    // An object that has not moved since its pose was taken stands there still.
    bool moved = !e.placed || h.object->movedSince(h.placedAt);
    if (!moved && !settings) return;
    Pose p = moved ? poseOf(*h.object) : h.pose;
    h.placedAt = clock;
    bool rebuild = !e.placed || !(p.scale == h.pose.scale);
    bool reshaped = false; // the fields changed (not only the scale)
    if (settings) {
        ColliderShape s = e.collider->shape();
        e.trigger = e.collider->isTrigger;
        if (!(s == e.built)) {
            e.built = s;
            rebuild = reshaped = true;
        }
        if (e.queryOnly != e.collider->queryOnly) {
            e.queryOnly = e.collider->queryOnly;
            rebuild = reshaped = true; // back into the world with its new pairing
        }
    }
    if (rebuild && !reshaped && e.placed && e.inBullet && e.built.kind != ColliderShape::Kind::Mesh) {
        // Only the scale changed (a wave growing over the water): the same kind of shape at the
        // new size, swapped in where the collider stands. Its pairs forget their contact points,
        // as if it had just come in, so they are found afresh for the new size; taking it out of
        // the world and putting it back each frame did the same at many times the cost.
        h.pose = p;
        build(e, e.built, p.scale);
        e.body.setCollisionShape(e.shape.get());
        e.body.setWorldTransform(placement(p, e.built));
        world.updateSingleAabb(&e.body);
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(m);
            if (mf->getBody0() == &e.body || mf->getBody1() == &e.body) mf->clearManifold();
        }
        e.changedFor = steps + 1;
        return;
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

void Physics3D::Impl::syncAll(bool settings) {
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

void Physics3D::Impl::findTouching(float tolerance) {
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
