// The box query's quick answers against Bullet's exact contact test, on many random shapes
// around a query box: a quick "overlaps" or "misses" must never contradict it, and the close
// calls are all that is left to it.
#include "engine/internal/BoxOverlap.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {
constexpr float kReach = 0.01f, kBand = 0.05f;

btVector3 bt(const Vec3& v) {
    return {v.x, v.y, v.z};
}

/// Bullet's answer: the shape at `t` touches (closer than kReach) the box at `centre`.
bool bulletTouches(btCollisionShape& shape, const btTransform& t, const Vec3& centre, const Vec3& half) {
    static btDefaultCollisionConfiguration config;
    static btCollisionDispatcher dispatcher(&config);
    static btDbvtBroadphase broadphase;
    static btCollisionWorld world(&dispatcher, &broadphase, &config);
    btBoxShape box(bt(half));
    box.setMargin(0);
    btCollisionObject probe, thing;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(centre)));
    thing.setCollisionShape(&shape);
    thing.setWorldTransform(t);
    struct Result : btCollisionWorld::ContactResultCallback {
        bool touches = false;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            if (cp.getDistance() <= kReach) touches = true;
            return 0;
        }
    } r;
    r.m_closestDistanceThreshold = kReach;
    world.contactPairTest(&probe, &thing, r);
    return r.touches;
}

Vec3 column(const btMatrix3x3& m, int i) {
    btVector3 c = m.getColumn(i);
    return {c.x(), c.y(), c.z()};
}

struct Tally {
    int quick = 0, unsure = 0;
};

TEST(BoxOverlap, QuickAnswersNeverContradictBullet) {
    std::mt19937 rng(20261223);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    const Vec3 centre{3, -1, 2};
    const Vec3 half{13, 4, 9};
    const QueryBox q{centre, half, kReach, kBand};
    Tally spheres, boxes, capsules, triangles;
    auto count = [](Tally& t, BoxVerdict v) { ++(v == BoxVerdict::Unsure ? t.unsure : t.quick); };
    auto check = [&](BoxVerdict v, bool bullet, const char* what, int i) {
        if (v == BoxVerdict::Overlaps) {
            EXPECT_TRUE(bullet) << what << " " << i << ": said overlaps";
        } else if (v == BoxVerdict::Misses) {
            EXPECT_FALSE(bullet) << what << " " << i << ": said misses";
        }
    };
    for (int i = 0; i < 2000; ++i) {
        // Somewhere around the box, often near its faces, edges and corners.
        Vec3 at{centre.x + uni(-1.3f, 1.3f) * half.x, centre.y + uni(-1.3f, 1.3f) * half.y,
                centre.z + uni(-1.3f, 1.3f) * half.z};
        btQuaternion turn(btVector3(uni(-1, 1), uni(-1, 1), uni(-1, 1)).normalized(), uni(0, 6.28f));
        btTransform t(turn, bt(at));
        const btMatrix3x3& m = t.getBasis();

        float r = uni(0.2f, 5);
        btSphereShape sphere(r);
        BoxVerdict v = boxVersusSphere(q, at, r);
        count(spheres, v);
        check(v, bulletTouches(sphere, t, centre, half), "sphere", i);

        Vec3 e{uni(0.1f, 4), uni(0.1f, 4), uni(0.1f, 4)};
        btBoxShape box(bt(e));
        box.setMargin(std::min(box.getMargin(), std::min({e.x, e.y, e.z}) * 0.2f));
        const Vec3 axes[3] = {column(m, 0), column(m, 1), column(m, 2)};
        v = boxVersusBox(q, at, axes,
                         {box.getHalfExtentsWithMargin().x(), box.getHalfExtentsWithMargin().y(),
                          box.getHalfExtentsWithMargin().z()});
        count(boxes, v);
        check(v, bulletTouches(box, t, centre, half), "box", i);

        float cr = uni(0.2f, 3), ch = uni(0, 10);
        btCapsuleShape capsule(cr, ch);
        Vec3 along = column(m, 1) * (ch * 0.5f);
        v = boxVersusCapsule(q, at + along, at - along, cr);
        count(capsules, v);
        check(v, bulletTouches(capsule, t, centre, half), "capsule", i);

        // Two triangles, a square of water about the point, turned.
        float s = uni(1, 40);
        std::vector<Vec3> local{{-s, 0, -s}, {s, 0, -s}, {s, 0, s}, {-s, 0, -s}, {s, 0, s}, {-s, 0, s}};
        std::vector<Vec3> world;
        for (const Vec3& p : local) {
            btVector3 w = t * bt(p);
            world.push_back({w.x(), w.y(), w.z()});
        }
        std::vector<float> verts;
        std::vector<int> tris{0, 1, 2, 3, 4, 5};
        for (const Vec3& p : local)
            verts.insert(verts.end(), {p.x, p.y, p.z});
        btTriangleIndexVertexArray arrays(2, tris.data(), 3 * sizeof(int), 6, verts.data(),
                                          3 * sizeof(float));
        btBvhTriangleMeshShape mesh(&arrays, true, true);
        v = boxVersusTriangles(q, world);
        count(triangles, v);
        check(v, bulletTouches(mesh, t, centre, half), "triangles", i);
    }
    // The quick tests settle nearly everything; only close calls are left over.
    for (const Tally* t : {&spheres, &boxes, &capsules, &triangles})
        EXPECT_GT(t->quick, 8 * t->unsure);
}

TEST(BoxOverlap, CloseCallsAreLeftToTheExactTest) {
    const QueryBox q{{0, 0, 0}, {10, 10, 10}, kReach, kBand};
    struct Case {
        const char* name;
        float gap; // from the sphere's surface to the box's face; below 0: inside
        BoxVerdict want;
    };
    for (const Case& c :
         {Case{"deep", -1, BoxVerdict::Overlaps}, Case{"just in", -0.02f, BoxVerdict::Unsure},
          Case{"touching", 0.005f, BoxVerdict::Unsure}, Case{"just out", 0.03f, BoxVerdict::Unsure},
          Case{"clear", 0.5f, BoxVerdict::Misses}})
        EXPECT_EQ(boxVersusSphere(q, {12 + c.gap, 0, 0}, 2), c.want) << c.name;
    // A box scaled to nothing in the query: every quick answer is a miss or a close call.
    EXPECT_NE(boxVersusSphere({{0, 0, 0}, {0.01f, 0.01f, 0.01f}, kReach, kBand}, {0, 0, 0}, 0.001f),
              BoxVerdict::Misses);
}
} // namespace
