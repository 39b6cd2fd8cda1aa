// The 3D physics wrapper against plain Bullet doing the same work:
// - a frame of 1,000 colliders (spheres, boxes and capsules) that all move: through the engine
//   (objects moved, then the engine's physics phase, which places every collider, finds the
//   contacts and the pairs that began) and through Bullet directly (the same shapes moved, the same
//   contact search, the same begin bookkeeping). `BM_FrameWrapperVsRaw` runs both in one loop
//   and reports the ratio;
// - one box query (half extents 13, 150, 13, as the token search uses) and one 1500-unit ray
//   among the same 1,000 colliders, through the engine and through Bullet; `BM_RayWrapperVsRaw` and
//   `BM_BoxWrapperVsRaw` run both ways in one loop and report the ratio.
#include "engine/host/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics3D.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {
// RawWorld packs two collider indices into one 64-bit key, so an index has to fit in 32 bits; 1000
// is far below that.
constexpr int kColliders = 1000;
// Bullet can keep contact points for shapes that are close but apart, so a manifold alone doesn't
// mean touching. The raw side counts a point only when its distance is at most this value;
// overlaps have negative distances and pass.
constexpr float kTolerance = 0.01f;

/// Where collider i stands at frame f: a spot on a 300 by 300 sea, circling a little.
struct Layout {
    std::vector<Vec3> base;
    // Radians per second around the base spot, from 0.5 up to just under 2.5.
    std::vector<float> speed;
    // The fixed seed gives the same layout in every run. The top 24 bits of the state are divided
    // by 2^24, giving a float in [0, 1) without rounding. The first draw leaves the state at
    // 87628868, which shifts to 342300 and gives about 0.0204, so the first x is about -143.9.
    Layout() {
        uint32_t seed = 12345;
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < kColliders; ++i) {
            // The braces evaluate left to right, so x is drawn before z and the speed after both.
            // Reordering or adding draws changes the whole layout and makes older timings
            // incomparable.
            base.push_back({next() * 300 - 150, 0, next() * 300 - 150});
            speed.push_back(0.5f + next() * 2);
        }
    }
    // Depends only on the collider and the frame number, so two worlds with equal frame counters
    // have their colliders in the same places. At frame 0 the collider is at base + (3, 0, 0), not
    // at base. At the top speed it moves about 3 * 2.5 / 60 = 0.125 units a frame.
    Vec3 at(int i, int frame) const {
        float t = static_cast<float>(frame) / 60.0f * speed[static_cast<size_t>(i)];
        return base[static_cast<size_t>(i)] + Vec3{std::cos(t) * 3, 0, std::sin(t) * 3};
    }
};
const Layout& layout() {
    // Built on first use and then shared, so both worlds and the query probes read the same spots.
    static const Layout l;
    return l;
}

// ---- through the engine ----------------------------------------------------------------------------

struct EngineWorld {
    std::unique_ptr<Engine> engine;
    // Plain pointers into the scene held by the engine, in layout order: index i here is collider
    // i in Layout. They are not owned here.
    std::vector<GameObject*> objects;
    Physics3D* physics = nullptr;
    int frame = 0;

    // Fills the scene and runs one physics phase, so that the first pass over 1,000 new colliders
    // happens before timing starts. The query benchmarks never call frameStep and rely on this
    // pass alone.
    EngineWorld() {
        EngineConfig cfg;
        engine = std::make_unique<Engine>(cfg);
        engine->log().toStderr = false;
        physics = &engine->physics3D();
        // The callback captures this and fills objects, so the struct has to stay at its address
        // while the scene can still be loaded.
        engine->scenes().add("Sea", [this](Scene& s) {
            for (int i = 0; i < kColliders; ++i) {
                GameObject* g = s.createObject("Thing");
                g->setPosition(layout().at(i, 0));
                // Index modulo 3 picks the shape: 334 spheres, 333 boxes and 333 capsules. Sizes
                // here, including the capsule's defaults, have to agree with those in RawWorld or
                // the two sides do different work.
                if (i % 3 == 0) g->addComponent<SphereCollider>()->radius = 1;
                if (i % 3 == 1) g->addComponent<BoxCollider>()->size = {2, 2, 2};
                if (i % 3 == 2) g->addComponent<CapsuleCollider>();
                objects.push_back(g);
            }
        });
        engine->scenes().loadNow("Sea");
        engine->time().advance();
        physics->physics(engine->scene());
    }
    // The physics phase of a frame, as `Engine::frame` runs it (the rest of the frame belongs
    // to other systems and is not measured here).
    void frameStep() {
        // Counts up first, because the constructor already placed everything at frame 0; the first
        // step moves to frame 1.
        ++frame;
        for (int i = 0; i < kColliders; ++i)
            objects[static_cast<size_t>(i)]->setPosition(layout().at(i, frame));
        engine->time().advance();
        physics->physics(engine->scene());
    }
};

// ---- plain Bullet ------------------------------------------------------------------------------------

struct RawWorld {
    // The order of these four members matters: the dispatcher takes the address of the
    // configuration, and the world takes the addresses of all three before it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    // Sorted pair keys. Between steps, touching holds the pairs of the last step; now and began
    // are scratch kept as members so their memory is reused.
    std::vector<uint64_t> touching, now, began;
    int frame = 0;

    RawWorld() {
        for (int i = 0; i < kColliders; ++i) {
            if (i % 3 == 0) shapes.push_back(std::make_unique<btSphereShape>(1));
            // Bullet takes half extents, so 1 matches the engine's box size of 2. The capsule's
            // 1.0 below is the distance between its cap centres, which with radius 0.5 makes it 2
            // units tall.
            if (i % 3 == 1) shapes.push_back(std::make_unique<btBoxShape>(btVector3(1, 1, 1)));
            if (i % 3 == 2) shapes.push_back(std::make_unique<btCapsuleShape>(0.5f, 1.0f));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes.back().get());
            // The index comes back in contact and query results, where it identifies the collider.
            o->setUserIndex(i);
            Vec3 p = layout().at(i, 0);
            // Set before the object is added, because the world computes its bounding box from the
            // transform on insertion.
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addCollisionObject(o.get());
            objects.push_back(std::move(o));
        }
        // Builds the first overlapping pairs outside the timing. It leaves touching empty, so the
        // first frameStep counts every touching pair as begun.
        world.performDiscreteCollisionDetection();
    }
    // The objects are declared after the world and so are destroyed before it. Taking them out
    // first keeps the world from holding pointers to destroyed objects.
    ~RawWorld() {
        for (auto& o : objects)
            world.removeCollisionObject(o.get());
    }
    void frameStep() {
        ++frame;
        for (int i = 0; i < kColliders; ++i) {
            Vec3 p = layout().at(i, frame);
            // Only the transform is set; the detection call below refreshes the bounding boxes
            // itself.
            objects[static_cast<size_t>(i)]->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        }
        world.performDiscreteCollisionDetection();
        // The pairs that touch now, and those among them that did not touch before.
        now.clear();
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(m);
            bool touches = false;
            // One point within tolerance is enough for the pair to count.
            for (int j = 0; j < mf->getNumContacts(); ++j)
                if (mf->getContactPoint(j).getDistance() <= kTolerance) touches = true;
            if (!touches) continue;
            uint64_t a = static_cast<uint64_t>(mf->getBody0()->getUserIndex());
            uint64_t b = static_cast<uint64_t>(mf->getBody1()->getUserIndex());
            // The smaller index goes into the high half, so the order of the bodies in the
            // manifold doesn't matter: 7 and 3 give the same key as 3 and 7, 3 * 2^32 + 7.
            now.push_back(a < b ? (a << 32 | b) : (b << 32 | a));
        }
        // set_difference needs both ranges sorted; touching already is, being the sorted list of
        // the previous step.
        std::sort(now.begin(), now.end());
        began.clear();
        // With now = {A, B} and touching = {B, C}, began becomes {A}.
        std::set_difference(now.begin(), now.end(), touching.begin(), touching.end(),
                            std::back_inserter(began));
        // Makes this step's list the next step's reference without copying; the old list is
        // cleared at the next step.
        touching.swap(now);
        benchmark::DoNotOptimize(began.data());
    }
};

// ---- frames -------------------------------------------------------------------------------------------

void BM_FrameWrapper(benchmark::State& state) {
    // Built before the loop, so setup is not timed. The library may call the function several
    // times to choose an iteration count, and each call starts again at frame 0.
    EngineWorld w;
    for (auto _ : state)
        w.frameStep();
}
BENCHMARK(BM_FrameWrapper)->Unit(benchmark::kMicrosecond);

void BM_FrameRawBullet(benchmark::State& state) {
    RawWorld w;
    for (auto _ : state)
        w.frameStep();
}
BENCHMARK(BM_FrameRawBullet)->Unit(benchmark::kMicrosecond);

// Both in one loop, on the same frames, so the ratio is not skewed by one running hotter.
void BM_FrameWrapperVsRaw(benchmark::State& state) {
    // Both worlds start at frame 0 and step once per iteration, so their frame counters stay
    // equal.
    EngineWorld w;
    RawWorld r;
    using Clock = std::chrono::steady_clock;
    double wrapper = 0, raw = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        w.frameStep();
        auto t1 = Clock::now();
        r.frameStep();
        auto t2 = Clock::now();
        wrapper += std::chrono::duration<double, std::micro>(t1 - t0).count();
        raw += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    // The ratio below is total over total, so slow frames weigh by their time. The library's own
    // time for this benchmark covers both halves together.
    auto n = static_cast<double>(state.iterations());
    state.counters["wrapper_us"] = wrapper / n;
    state.counters["raw_us"] = raw / n;
    state.counters["ratio"] = raw > 0 ? wrapper / raw : 0;
    state.counters["pairs"] = static_cast<double>(r.touching.size());
}
BENCHMARK(BM_FrameWrapperVsRaw)->Unit(benchmark::kMicrosecond);

// ---- queries -----------------------------------------------------------------------------------------

Vec3 probe(int i) {
    // The worlds stay at frame 0 during queries, where a collider is at base + (3, 0, 0). The box
    // centre is therefore 2 units from it in x and 4 in z, well inside the half extent of 13.
    const Layout& l = layout();
    return l.base[static_cast<size_t>(i * 7919 % kColliders)] + Vec3{5, 0, -4};
}

void BM_BoxQueryWrapper(benchmark::State& state) {
    EngineWorld w;
    int i = 0;
    size_t found = 0;
    for (auto _ : state)
        found += w.physics->overlapBox(probe(i++), {13, 150, 13}).size();
    state.counters["found_per_query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BoxQueryWrapper)->Unit(benchmark::kMicrosecond);

void BM_BoxQueryRawBullet(benchmark::State& state) {
    RawWorld r;
    // Bullet reports contact points, not colliders, so one collider can appear several times in
    // found.
    struct Count : btCollisionWorld::ContactResultCallback {
        std::vector<int> found;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() <= kTolerance) found.push_back(w1->getCollisionObject()->getUserIndex());
            return 0;
        }
    };
    btBoxShape box(btVector3(13, 150, 13));
    // Removes the collision margin, so the query box has sharp edges at its stated extents.
    box.setMargin(0);
    btCollisionObject q;
    q.setCollisionShape(&box);
    int i = 0;
    size_t found = 0;
    for (auto _ : state) {
        Vec3 p = probe(i++);
        q.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        Count cb;
        // Lets Bullet also report shapes separated by up to the tolerance; the default threshold
        // is zero.
        cb.m_closestDistanceThreshold = kTolerance;
        r.world.contactTest(&q, cb);
        // unique drops only neighbouring repeats, hence the sort: {4, 9, 4} becomes {4, 4, 9} and
        // counts as two colliders.
        std::sort(cb.found.begin(), cb.found.end());
        cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
        found += cb.found.size();
    }
    state.counters["found_per_query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BoxQueryRawBullet)->Unit(benchmark::kMicrosecond);

// A tap: from high above, slanting down onto one of the colliders, 1500 units long.
const Vec3 kTapDirection{0.05f, -1, 0.1f};
// The offset is -700 times kTapDirection, so the ray runs through the collider's centre after
// about 704 of its 1500 units. This holds only while the world is at frame 0.
Vec3 tapFrom(int i) {
    return layout().at(i * 7919 % kColliders, 0) + Vec3{-35, 700, -70};
}

void BM_RayWrapper(benchmark::State& state) {
    EngineWorld w;
    int i = 0, hits = 0;
    for (auto _ : state)
        hits += w.physics->raycast(tapFrom(i++), kTapDirection, 1500).has_value();
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RayWrapper)->Unit(benchmark::kMicrosecond);

void BM_RayRawBullet(benchmark::State& state) {
    RawWorld r;
    int i = 0, hits = 0;
    for (auto _ : state) {
        Vec3 p = tapFrom(i++);
        // The direction is about 1.006 long, so without normalizing the ray would be about 1509
        // units.
        Vec3 d = kTapDirection.normalized() * 1500;
        btVector3 from(p.x, p.y, p.z), to(p.x + d.x, p.y + d.y, p.z + d.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        r.world.rayTest(from, to, cb);
        hits += cb.hasHit();
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RayRawBullet)->Unit(benchmark::kMicrosecond);
// Each query through the engine and through Bullet in one loop, on the same probes, so the
// ratio is not skewed by one running hotter.
void BM_RayWrapperVsRaw(benchmark::State& state) {
    EngineWorld w;
    RawWorld r;
    using Clock = std::chrono::steady_clock;
    double engine = 0, raw = 0;
    int i = 0;
    for (auto _ : state) {
        Vec3 p = tapFrom(i++);
        auto t0 = Clock::now();
        auto hit = w.physics->raycast(p, kTapDirection, 1500);
        auto t1 = Clock::now();
        // Computing the end point is part of the raw side's time, while choosing the start point
        // is outside both spans.
        Vec3 d = kTapDirection.normalized() * 1500;
        btVector3 from(p.x, p.y, p.z), to(p.x + d.x, p.y + d.y, p.z + d.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        r.world.rayTest(from, to, cb);
        auto t2 = Clock::now();
        // Marks both results as used so that the queries can't be optimized away; it comes after
        // the last clock reading and so is not timed.
        benchmark::DoNotOptimize(hit);
        benchmark::DoNotOptimize(cb.m_collisionObject);
        engine += std::chrono::duration<double, std::micro>(t1 - t0).count();
        raw += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    auto n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engine / n;
    state.counters["raw_us"] = raw / n;
    state.counters["ratio"] = raw > 0 ? engine / raw : 0;
}
BENCHMARK(BM_RayWrapperVsRaw)->Unit(benchmark::kMicrosecond);

void BM_BoxWrapperVsRaw(benchmark::State& state) {
    EngineWorld w;
    RawWorld r;
    using Clock = std::chrono::steady_clock;
    double engine = 0, raw = 0;
    // The query shape and object are made once and only moved in the loop. The object is never
    // added to the world; contactTest accepts it as it is.
    btBoxShape box(btVector3(13, 150, 13));
    box.setMargin(0);
    btCollisionObject q;
    q.setCollisionShape(&box);
    struct Count : btCollisionWorld::ContactResultCallback {
        std::vector<int> found;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() <= kTolerance) found.push_back(w1->getCollisionObject()->getUserIndex());
            return 0;
        }
    };
    int i = 0;
    for (auto _ : state) {
        Vec3 c = probe(i++);
        auto t0 = Clock::now();
        auto found = w.physics->overlapBox(c, {13, 150, 13});
        auto t1 = Clock::now();
        q.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
        Count cnt;
        cnt.m_closestDistanceThreshold = kTolerance;
        r.world.contactTest(&q, cnt);
        // Sorting and removing repeats falls inside the raw span, so the raw time covers a
        // finished list of distinct colliders.
        std::sort(cnt.found.begin(), cnt.found.end());
        cnt.found.erase(std::unique(cnt.found.begin(), cnt.found.end()), cnt.found.end());
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(found.data());
        benchmark::DoNotOptimize(cnt.found.data());
        engine += std::chrono::duration<double, std::micro>(t1 - t0).count();
        raw += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    auto n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engine / n;
    state.counters["raw_us"] = raw / n;
    state.counters["ratio"] = raw > 0 ? engine / raw : 0;
}
BENCHMARK(BM_BoxWrapperVsRaw)->Unit(benchmark::kMicrosecond);
} // namespace

// Stands outside the unnamed namespace because it defines main, which has to be a global function.
BENCHMARK_MAIN();
