// 3D physics through the real frame loop: contacts and trigger entries, exempted pairs, bodies
// under gravity, and colliders copied with templates.
#include "support/Physics3DHelpers.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

namespace {
using namespace physics3d_test;

// ---- contacts --------------------------------------------------------------------------------------

TEST(Physics3D, SolidContactBeginsOnceForBothSidesAndAgainAfterParting) {
    auto e = physicsEngine();
    std::vector<Hit> hits;
    Scene& s = loadScene(*e, [&](Scene& s) {
        sphere(object(s, "A", {0, 0, 0}, &hits), 1);
        sphere(object(s, "B", {3, 0, 0}, &hits), 1);
    });
    GameObject* a = s.find("A");
    e->runFrames(1);
    EXPECT_TRUE(hits.empty());

    a->setPosition({1.5f, 0, 0}); // overlaps B from frame 2 on
    e->runFrames(5);
    ASSERT_EQ(hits, (std::vector<Hit>{{2, "collision", "A", "B", {}}, {2, "collision", "B", "A", {}}}));
    EXPECT_NEAR(hits[0].point.x, 2.25f, 0.3f); // between the two surfaces

    a->setPosition({-5, 0, 0});
    e->runFrames(1);
    a->setPosition({1.0f, 0, 0});
    e->runFrames(1);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[2].frame, 8u);
}

TEST(Physics3D, RestingContactDoesNotFlicker) {
    // Things resting on a box, exactly or with the hair of a gap that rounding leaves, and
    // bobbing between the two: one contact each, never a second.
    auto e = physicsEngine();
    std::vector<Hit> hits;
    Scene& s = loadScene(*e, [&](Scene& s) {
        box(object(s, "Floor", {0, -0.5f, 0}, &hits), {10, 1, 10});
        sphere(object(s, "Ball", {0, 0.5f, 0}, &hits), 0.5f);
        add<CapsuleCollider>(object(s, "Rock", {3, 1.0f, 0}, &hits)); // 2 high, standing on the floor
        box(object(s, "Wood", {-3, 1.0f, 0}, &hits), {2, 2, 2});
    });
    for (int i = 0; i < 120; ++i) {
        float gap = i % 2 ? 0.004f : 0.0f;
        s.find("Ball")->setPosition({0, 0.5f + gap, 0});
        s.find("Rock")->setPosition({3, 1.0f + gap, 0});
        s.find("Wood")->setPosition({-3, 1.0f + gap, 0});
        e->runFrames(1);
    }
    EXPECT_EQ(hits, (std::vector<Hit>{{1, "collision", "Floor", "Ball", {}},
                                      {1, "collision", "Ball", "Floor", {}},
                                      {1, "collision", "Floor", "Rock", {}},
                                      {1, "collision", "Rock", "Floor", {}},
                                      {1, "collision", "Floor", "Wood", {}},
                                      {1, "collision", "Wood", "Floor", {}}}));
}

struct PairCase {
    const char* name;
    Make first;  // at the origin
    Make second; // moved onto the first in frame 2
    Vec3 meet;
    const char* kind; // what both sides receive ("" for nothing)
};

class Physics3DPairs : public testing::TestWithParam<PairCase> {};

TEST_P(Physics3DPairs, BothSidesReceiveTheEntry) {
    const PairCase& c = GetParam();
    auto e = physicsEngine();
    std::vector<Hit> hits;
    Scene& s = loadScene(*e, [&](Scene& s) {
        c.first(object(s, "First", {0, 0, 0}, &hits));
        c.second(object(s, "Second", {50, 50, 50}, &hits));
    });
    e->runFrames(1);
    s.find("Second")->setPosition(c.meet);
    e->runFrames(3);
    if (!*c.kind) {
        EXPECT_TRUE(hits.empty());
        return;
    }
    EXPECT_EQ(hits,
              (std::vector<Hit>{{2, c.kind, "First", "Second", {}}, {2, c.kind, "Second", "First", {}}}));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Physics3DPairs,
    testing::Values(
        PairCase{"SphereInTriggerBox", boxOf({4, 4, 4}, true), sphereOf(0.5f), {1, 1, 1}, "trigger"},
        PairCase{"TriggerSphereOnSolidBox", sphereOf(1, true), boxOf({1, 1, 1}), {1.2f, 0, 0}, "trigger"},
        PairCase{"TwoTriggers", sphereOf(1, true), sphereOf(1, true), {1, 0, 0}, "trigger"},
        PairCase{"CapsuleOnBox", boxOf({2, 2, 2}), capsuleOf(0.5f, 2, 1), {0, 1.9f, 0}, "collision"},
        PairCase{"BallThroughWater", waterOf(100), sphereOf(1), {3, 0.5f, -7}, "collision"},
        PairCase{
            "BoxInCapsuleTrigger", capsuleOf(0.5f, 6, 0, true), boxOf({1, 1, 1}), {2.9f, 0, 0}, "trigger"},
        PairCase{"SpheresApart", sphereOf(1), sphereOf(1), {2.1f, 0, 0}, ""}),
    [](const testing::TestParamInfo<PairCase>& i) { return std::string(i.param.name); });

// Whether plain Bullet (its general convex pair) finds a capsule and a box touching, placed as
// the engine places them, and where.
struct BulletVerdict {
    bool touching = false;
    Vec3 point;
};
BulletVerdict plainBullet(float radius, float height, int axis, const Quat& turn, const Vec3& at, Vec3 size,
                          float tolerance) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    float core = height - 2 * radius;
    std::unique_ptr<btCapsuleShape> capsule;
    if (axis == 0)
        capsule = std::make_unique<btCapsuleShapeX>(radius, core);
    else if (axis == 2)
        capsule = std::make_unique<btCapsuleShapeZ>(radius, core);
    else
        capsule = std::make_unique<btCapsuleShape>(radius, core);
    btBoxShape box(btVector3(size.x, size.y, size.z) * 0.5f);
    box.setMargin(std::min(box.getMargin(), std::min({size.x, size.y, size.z}) * 0.5f * 0.2f));
    btCollisionObject c, b;
    c.setCollisionShape(capsule.get());
    c.setWorldTransform(
        btTransform(btQuaternion(turn.x, turn.y, turn.z, turn.w), btVector3(at.x, at.y, at.z)));
    b.setCollisionShape(&box);
    world.addCollisionObject(&c);
    world.addCollisionObject(&b);
    world.performDiscreteCollisionDetection();
    BulletVerdict v;
    float best = tolerance;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(m);
        for (int j = 0; j < mf->getNumContacts(); ++j) {
            const btManifoldPoint& p = mf->getContactPoint(j);
            if (p.getDistance() > best) continue;
            best = p.getDistance();
            btVector3 mid = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
            v = {true, {mid.x(), mid.y(), mid.z()}};
        }
    }
    world.removeCollisionObject(&c);
    world.removeCollisionObject(&b);
    return v;
}

TEST(Physics3D, CapsuleAndBoxTouchWherePlainBulletFindsThemTouching) {
    // Capsule-box pairs have a quick test of their own; plain Bullet's general one must agree
    // with it, solid or trigger, on every placement: apart, a hair inside or outside the
    // touching distance, by a rounded edge or corner, with the capsule's core through the box.
    struct Placement {
        Vec3 at;      // the capsule, from the box's centre
        Vec3 capsule; // its turn (degrees)
        int axis;     // its long axis
    };
    std::vector<Placement> cases;
    const Vec3 size{4, 2, 6};                 // the box, at the origin
    const float radius = 0.5f, height = 3.0f; // the capsule
    for (float gap : {-0.3f, 0.0f, 0.004f, 0.02f, 0.2f}) {
        float d = 0.7f * (radius + gap);
        cases.push_back({{2 + radius + gap, 0, 0}, {}, 1});                         // by a side face
        cases.push_back({{0, 1 + height / 2 + gap, 0}, {}, 1});                     // end on, on top
        cases.push_back({{0, 1 + radius + gap, 1}, {}, 0});                         // lying on top
        cases.push_back({{2 + d, 1 + d, 0}, {90, 0, 0}, 1});                        // along an edge
        cases.push_back({{1.5f, 0.3f, 3 + 0.5736f + radius + gap}, {35, 0, 0}, 1}); // tilted, one end near
        cases.push_back({{-2 - d, 0.4f, 3 + d}, {0, 0, 0}, 1});                     // by an upright edge
    }
    cases.push_back({{0, 0, 0}, {}, 1}); // the core inside the box
    cases.push_back({{0.5f, 0.2f, -1}, {30, 60, 10}, 2});
    cases.push_back({{9, 0, 0}, {}, 1}); // far apart

    auto e = physicsEngine();
    std::vector<Hit> hits;
    Scene* s = &loadScene(*e, [&](Scene& s) {
        for (size_t i = 0; i < cases.size(); ++i) {
            const Placement& c = cases[i];
            for (bool trigger : {false, true}) {
                Vec3 base{static_cast<float>(i) * 40, trigger ? 100.0f : 0.0f, 0};
                std::string n = std::to_string(i) + (trigger ? "t" : "s");
                box(object(s, "Box" + n, base, &hits), size);
                GameObject* k = object(s, "Capsule" + n, base + c.at + Vec3{0, 20, 0}, &hits);
                capsuleOf(radius, height, c.axis, trigger)(k);
                k->setRotation(Quat::euler(c.capsule));
            }
        }
    });
    // Moved into place once they are in the world, as the game moves things.
    e->runFrames(1);
    for (size_t i = 0; i < cases.size(); ++i)
        for (const char* kind : {"s", "t"})
            if (GameObject* k = s->find("Capsule" + std::to_string(i) + kind))
                k->setPosition(k->position() - Vec3{0, 20, 0});
    e->runFrames(1);
    int touching = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Placement& c = cases[i];
        BulletVerdict plain = plainBullet(radius, height, c.axis, Quat::euler(c.capsule), c.at, size,
                                          physics(*e).contactTolerance);
        touching += plain.touching;
        std::string n = std::to_string(i);
        auto met = [&](const char* kind, const std::string& self) {
            return std::find_if(hits.begin(), hits.end(),
                                [&](const Hit& h) { return h.kind == kind && h.self == self; });
        };
        for (const char* side : {"Capsule", "Box"}) {
            EXPECT_EQ(met("collision", side + n + "s") != hits.end(), plain.touching) << "case " << i;
            EXPECT_EQ(met("trigger", side + n + "t") != hits.end(), plain.touching) << "case " << i;
        }
        // Where they touch from outside at one place, both put the contact between the surfaces.
        if (auto h = met("collision", "Capsule" + n + "s");
            h != hits.end() && i >= 6 && i < 5 * 6 && (i % 6 == 1 || i % 6 == 4)) {
            EXPECT_LT(Vec3::distance(h->point - Vec3{static_cast<float>(i) * 40, 0, 0}, plain.point), 0.05f)
                << "case " << i;
        }
    }
    EXPECT_GT(touching, 10); // the table holds both answers
    EXPECT_LT(touching, static_cast<int>(cases.size()) - 5);
}

TEST(Physics3D, AGrowingColliderReachesWhatItsNewSizeReachesAndTouchesOnce) {
    // A wave's box grows each frame: what it reaches begins touching in the frame its size
    // gets there, and what it already touches is not met again as it grows.
    auto e = physicsEngine();
    std::vector<Hit> hits;
    Scene& s = loadScene(*e, [&](Scene& s) {
        box(object(s, "Wave", {0, 0, 0}, &hits), {2, 2, 2});
        sphere(object(s, "Inside", {0.5f, 0, 0}, &hits), 0.25f);
        sphere(object(s, "Far", {3, 0, 0}, &hits), 0.5f); // reached at half size 2.5
    });
    GameObject* wave = s.find("Wave");
    for (int f = 1; f <= 20; ++f) {
        float half = 1 + 0.1f * static_cast<float>(f); // 2.5 in frame 15
        wave->setLocalScale({half, 1, 1});
        e->runFrames(1);
    }
    EXPECT_EQ(hits, (std::vector<Hit>{{1, "collision", "Wave", "Inside", {}},
                                      {1, "collision", "Inside", "Wave", {}},
                                      {15, "collision", "Wave", "Far", {}},
                                      {15, "collision", "Far", "Wave", {}}}));
}

TEST(Physics3D, PendingRemovalStillTouchesAndOrderFollowsObjectIds) {
    auto e = physicsEngine();
    std::vector<Hit> hits;
    Scene& s = loadScene(*e, [&](Scene& s) {
        sphere(object(s, "Mine", {0, 0, 0}, &hits), 1);  // id 1
        sphere(object(s, "Wood", {30, 0, 0}, &hits), 1); // id 2
        sphere(object(s, "Ball", {60, 0, 0}, &hits), 1); // id 3
    });
    GameObject* mine = s.find("Mine");
    GameObject* wood = s.find("Wood");
    GameObject* ball = s.find("Ball");
    s.remove(wood, 1.0f); // still there, and still touching, for another second
    // The first side to hear of a contact removes the other: the other still hears of it.
    mine->getComponent<ContactLog>()->onHit = [&](ContactLog&, GameObject& other) { s.remove(&other); };
    e->runFrames(1);
    // All three meet in one frame; made in the order Ball, Wood, Mine so pointers and creation
    // order disagree with the ids.
    ball->setPosition({0.5f, 0, 0});
    wood->setPosition({0, 0.5f, 0});
    e->runFrames(1);
    EXPECT_EQ(hits, (std::vector<Hit>{{2, "collision", "Mine", "Wood", {}},
                                      {2, "collision", "Wood", "Mine", {}},
                                      {2, "collision", "Mine", "Ball", {}},
                                      {2, "collision", "Ball", "Mine", {}},
                                      {2, "collision", "Wood", "Ball", {}},
                                      {2, "collision", "Ball", "Wood", {}}}));
    EXPECT_EQ(s.find("Wood"), nullptr); // removed at the end of that frame
    EXPECT_EQ(s.find("Ball"), nullptr);
}

TEST(Physics3D, ExemptedPairNeverTouchesAlsoWhenItAlreadyDoes) {
    auto e = physicsEngine();
    std::vector<Hit> hits;
    Scene& s = loadScene(*e, [&](Scene& s) {
        sphere(object(s, "Ball", {0, 0, 0}, &hits), 1);
        sphere(object(s, "Rock", {1, 0, 0}, &hits), 1);
        sphere(object(s, "Pirate", {20, 0, 0}, &hits), 1);
    });
    auto* ball = s.find("Ball")->getComponent<Collider>();
    auto* rock = s.find("Rock")->getComponent<Collider>();
    e->runFrames(1);
    ASSERT_EQ(hits.size(), 2u); // they touch from the start
    hits.clear();

    Physics3D& p = physics(*e);
    p.ignoreCollision(*ball, *rock); // while touching: the contact ends at once
    EXPECT_TRUE(p.collisionIgnored(*rock, *ball));
    e->runFrames(2);
    p.ignoreCollision(*ball, *rock, false); // lifted while they overlap: they begin again
    e->runFrames(1);
    EXPECT_EQ(hits,
              (std::vector<Hit>{{4, "collision", "Ball", "Rock", {}}, {4, "collision", "Rock", "Ball", {}}}));
    hits.clear();

    p.ignoreCollision(*rock, *ball);
    // Parting and meeting again, and moving through each other, reports nothing.
    for (float x : {5.0f, 0.5f, -0.5f, 0.0f}) {
        s.find("Rock")->setPosition({x, 0, 0});
        e->runFrames(1);
    }
    EXPECT_TRUE(hits.empty());
    // The exemption survives disabling, and other pairs are unaffected.
    rock->setEnabled(false);
    rock->setEnabled(true);
    s.find("Pirate")->setPosition({1.5f, 0, 0});
    e->runFrames(1);
    EXPECT_EQ(hits, (std::vector<Hit>{{9, "collision", "Ball", "Pirate", {}},
                                      {9, "collision", "Pirate", "Ball", {}},
                                      {9, "collision", "Rock", "Pirate", {}},
                                      {9, "collision", "Pirate", "Rock", {}}}));
}

TEST(Physics3D, QueryOnlyColliderIsMetByQueriesAndTouchesNothing) {
    auto e = physicsEngine();
    std::vector<Hit> hits;
    Scene& s = loadScene(*e, [&](Scene& s) {
        GameObject* water = object(s, "Water", {0, 0, 0}, &hits);
        add<MeshCollider>(water, [](MeshCollider& m) {
            m.setFlatGrid(200, 200);
            m.queryOnly = true;
        });
        sphere(object(s, "Pirate", {0, 0, 0}, &hits), 1);             // half under the surface
        box(object(s, "Warning", {5, 0, 0}, &hits), {2, 2, 2}, true); // a trigger through it
    });
    e->runFrames(3);
    EXPECT_TRUE(hits.empty());
    Physics3D& p = physics(*e);
    auto tap = p.raycast({20, 50, 20}, {0, -1, 0}, 100);
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->gameObject->name(), "Water");
    EXPECT_EQ(names(p.overlapBox({30, 0, 30}, {2, 2, 2})), (std::vector<std::string>{"Water"}));

    // Made an ordinary collider, it touches what lies in it from the next step.
    s.find("Water")->getComponent<MeshCollider>()->queryOnly = false;
    e->runFrames(1);
    EXPECT_EQ(hits, (std::vector<Hit>{{4, "collision", "Water", "Pirate", {}},
                                      {4, "collision", "Pirate", "Water", {}},
                                      {4, "trigger", "Water", "Warning", {}},
                                      {4, "trigger", "Warning", "Water", {}}}));
}

// The loose look round a box: what may lie in it (never less than an exact query would meet),
// solid or trigger as asked, and nothing far away.
TEST(Physics3D, CollidersAroundABoxIncludeWhatMayLieInItAndNothingFar) {
    auto e = physicsEngine();
    loadScene(*e, [&](Scene& s) {
        box(object(s, "Wall", {10, 0, 0}, nullptr), {2, 10, 40});
        box(object(s, "Mark", {0, 0, 4}, nullptr), {2, 2, 2}, true);
        sphere(object(s, "Far Rock", {100, 0, 100}, nullptr), 3);
    });
    e->runFrames(1);
    Physics3D& p = physics(*e);
    std::vector<Collider*> near;
    auto around = [&](Vec3 lo, Vec3 hi, bool triggers) {
        p.collidersAround(lo, hi, near, Physics3D::kAllLayers, triggers);
        std::vector<std::string> out = names(near);
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(around({-1, -1, -1}, {9.5f, 1, 5}, true), (std::vector<std::string>{"Mark", "Wall"}));
    EXPECT_EQ(around({-1, -1, -1}, {9.5f, 1, 5}, false), (std::vector<std::string>{"Wall"}));
    EXPECT_TRUE(around({-5, -1, -30}, {5, 1, -25}, true).empty());
    // Wherever a ray meets something, the box round the ray holds it.
    for (Vec3 from : {Vec3{0, 0, 0}, Vec3{0, 0, 8}, Vec3{20, 0, 0}})
        for (Vec3 dir : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, -1}}) {
            auto hit = p.raycast(from, dir, 30);
            if (!hit) continue;
            Vec3 to = from + dir * 30;
            Vec3 lo{std::min(from.x, to.x), std::min(from.y, to.y), std::min(from.z, to.z)};
            Vec3 hi{std::max(from.x, to.x), std::max(from.y, to.y), std::max(from.z, to.z)};
            auto found = around(lo, hi, true);
            EXPECT_NE(std::find(found.begin(), found.end(), hit->gameObject->name()), found.end());
        }
}

TEST(Physics3D, StillPairsKeepWhatTheyHadUntilOneMoves) {
    // Pairs of colliders that stand still are not worked out again: what they had holds, in
    // both directions, until one side moves, changes shape or comes back.
    auto e = physicsEngine();
    std::vector<Hit> hits;
    Scene& s = loadScene(*e, [&](Scene& s) {
        box(object(s, "Wall", {0, 0, 0}, &hits), {4, 20, 100});
        box(object(s, "Hide", {3, 0, 0}, &hits), {4, 4, 4}, true); // overlaps the wall from the start
        sphere(object(s, "Rock", {10, 0, 0}, &hits), 1);           // clear of everything
    });
    e->runFrames(30);
    EXPECT_EQ(hits,
              (std::vector<Hit>{{1, "trigger", "Wall", "Hide", {}}, {1, "trigger", "Hide", "Wall", {}}}));
    hits.clear();

    // Grown onto the rock while nothing moves: the new shape is worked out.
    s.find("Rock")->getComponent<SphereCollider>()->radius = 6;
    e->runFrames(30);
    EXPECT_EQ(hits,
              (std::vector<Hit>{{31, "trigger", "Hide", "Rock", {}}, {31, "trigger", "Rock", "Hide", {}}}));
    hits.clear();

    // Moved through a parent, out and back: the wall and the hide zone part and meet again.
    GameObject* holder = s.createObject("Holder");
    s.find("Hide")->setParent(holder);
    e->runFrames(5);
    EXPECT_TRUE(hits.empty());
    holder->setPosition({0, 0, 200});
    e->runFrames(1);
    holder->setPosition({0, 0, 0});
    e->runFrames(1);
    EXPECT_EQ(hits, (std::vector<Hit>{{67, "trigger", "Wall", "Hide", {}},
                                      {67, "trigger", "Hide", "Wall", {}},
                                      {67, "trigger", "Hide", "Rock", {}},
                                      {67, "trigger", "Rock", "Hide", {}}}));
}

TEST(Physics3D, DisabledInactiveAndRemovedCollidersDoNotExist) {
    auto e = physicsEngine();
    std::vector<Hit> hits;
    Scene& s = loadScene(*e, [&](Scene& s) {
        sphere(object(s, "Pirate", {0, 0, 0}, &hits), 1);
        sphere(object(s, "Token", {20, 0, 0}, &hits), 1);
    });
    Physics3D& p = physics(*e);
    auto* token = s.find("Token")->getComponent<Collider>();
    EXPECT_EQ(p.colliderCount(), 2u);

    token->setEnabled(false);
    s.find("Token")->setPosition({0.5f, 0, 0});
    e->runFrames(2);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(p.colliderCount(), 1u);

    token->setEnabled(true); // overlapping when it comes back: a fresh begin
    e->runFrames(1);
    EXPECT_EQ(hits.size(), 2u);

    GameObject* tokenObj = s.find("Token");
    tokenObj->setActive(false);
    EXPECT_EQ(p.colliderCount(), 1u);
    tokenObj->setActive(true);
    e->runFrames(1);
    EXPECT_EQ(hits.size(), 4u); // deactivating is leaving: coming back begins again

    s.remove(token);
    e->runFrames(1);
    EXPECT_EQ(p.colliderCount(), 1u);
    EXPECT_EQ(s.find("Token")->getComponent<Collider>(), nullptr);
}

TEST(Physics3D, CollidersFollowTheirObjectsWorldTransform) {
    auto e = physicsEngine();
    Scene& s = loadScene(*e, [&](Scene& s) {
        GameObject* root = object(s, "Shark", {0, 0, 0});
        GameObject* body = s.createObject("Body", root);
        body->setLocalPosition({0, 0, 2});
        sphere(body, 1);
    });
    Physics3D& p = physics(*e);
    GameObject* root = s.find("Shark");
    // Moved, turned and scaled through the parent, within the same frame as the query.
    root->setPosition({10, 0, 0});
    root->setRotation(Quat::euler(0, 90, 0)); // local +z now points along world +x
    root->setLocalScale({2, 2, 2});
    auto hit = p.raycast({30, 0, 0}, {-1, 0, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "Body");
    EXPECT_NEAR(hit->point.x, 10 + 4 + 2, 1e-3f); // centre at 14, radius 2
    EXPECT_NEAR(hit->distance, 14, 1e-3f);
}

// ---- bodies ----------------------------------------------------------------------------------------

TEST(Physics3D, BallFallsUnderGravityOntoTheMarkInTheExpectedTime) {
    auto e = physicsEngine();
    std::vector<Hit> hits;
    const float height = 20, radius = 0.5f, g = 10;
    Scene& s = loadScene(*e, [&](Scene& s) {
        box(object(s, "Warning", {0, -0.5f, 0}, &hits), {4, 1, 4}, true);
        GameObject* ball = object(s, "Ball", {0, height, 0}, &hits);
        sphere(ball, radius);
        add<Rigidbody>(ball);
        GameObject* floating = object(s, "Floating", {10, height, 0});
        add<Rigidbody>(floating, [](Rigidbody& b) {
            b.useGravity = false;
            b.velocity = {1, 0, 0};
        });
        add<Rigidbody>(object(s, "Held", {20, height, 0}), [](Rigidbody& b) { b.isKinematic = true; });
    });
    e->runSeconds(3);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].kind, "trigger");
    double expected = std::sqrt(2 * (height - radius) / g); // 1.975 s
    double at = static_cast<double>(hits[0].frame) * e->config().step;
    EXPECT_NEAR(at, expected, e->config().step * 1.01);
    EXPECT_NEAR(s.find("Floating")->position().x, 13, 1e-3f); // 1 unit per second, no fall
    EXPECT_EQ(s.find("Floating")->position().y, height);
    EXPECT_EQ(s.find("Held")->position(), Vec3(20, height, 0));
}

TEST(Physics3D, NothingMovesOrBeginsWhilePaused) {
    auto e = physicsEngine();
    std::vector<Hit> hits;
    Scene& s = loadScene(*e, [&](Scene& s) {
        GameObject* ball = object(s, "Ball", {0, 5, 0}, &hits);
        sphere(ball, 1);
        add<Rigidbody>(ball);
        sphere(object(s, "Shark", {10, 0, 0}, &hits), 1);
    });
    e->time().setTimeScale(0);
    s.find("Shark")->setPosition({0, 5, 0});
    e->runFrames(10);
    EXPECT_EQ(s.find("Ball")->position(), Vec3(0, 5, 0));
    EXPECT_TRUE(hits.empty());
    e->time().setTimeScale(1);
    e->runFrames(1);
    EXPECT_EQ(hits.size(), 2u);
}

TEST(Physics3D, CollidersDescribeTheirFieldsAndCopyWithoutWorldState) {
    EXPECT_EQ(TypeDesc::of<SphereCollider>().name, "SphereCollider");
    EXPECT_EQ(TypeDesc::of<BoxCollider>().name, "BoxCollider");
    EXPECT_EQ(TypeDesc::of<CapsuleCollider>().name, "CapsuleCollider");
    EXPECT_EQ(TypeDesc::of<MeshCollider>().name, "MeshCollider");
    EXPECT_EQ(TypeDesc::of<Rigidbody>().name, "Rigidbody");
    for (const char* f : {"isTrigger", "queryOnly", "center", "radius"})
        EXPECT_TRUE(TypeDesc::of<SphereCollider>().field(f)) << f;
    for (const char* f : {"height", "direction"})
        EXPECT_TRUE(TypeDesc::of<CapsuleCollider>().field(f)) << f;
    EXPECT_TRUE(TypeDesc::of<BoxCollider>().field("size"));
    EXPECT_TRUE(TypeDesc::of<MeshCollider>().field("vertices"));
    EXPECT_TRUE(TypeDesc::of<MeshCollider>().field("indices"));
    for (const char* f : {"useGravity", "isKinematic", "velocity", "mass", "drag"})
        EXPECT_TRUE(TypeDesc::of<Rigidbody>().field(f)) << f;

    // A template copied twice makes two colliders in the world, each with its own contacts.
    auto e = physicsEngine();
    std::vector<Hit> hits;
    Scene& s = loadScene(*e, [&](Scene& s) { sphere(object(s, "Pirate", {0, 0, 0}, &hits), 1); });
    auto tmpl = std::make_unique<GameObject>("Ball");
    add<SphereCollider>(tmpl.get(), [](SphereCollider& c) { c.radius = 1; });
    GameObject* stored = s.storeTemplate(std::move(tmpl));
    e->runFrames(1);
    s.instantiate(*stored, {1, 0, 0}, Quat::identity());
    s.instantiate(*stored, {-1, 0, 0}, Quat::identity());
    EXPECT_EQ(physics(*e).colliderCount(), 3u);
    e->runFrames(1);
    EXPECT_EQ(hits.size(), 2u); // the pirate hears of both balls
}

} // namespace
