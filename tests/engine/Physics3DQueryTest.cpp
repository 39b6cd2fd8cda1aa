// 3D physics queries through the real frame loop: ray casts and box queries, and a mesh that
// cannot be built.
#include "support/Physics3DHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace physics3d_test;

// ---- queries ---------------------------------------------------------------------------------------

TEST(Physics3D, RayReportsTheNearestHit) {
    auto e = physicsEngine();
    loadScene(*e, [&](Scene& s) {
        add<MeshCollider>(object(s, "Water", {0, 0, 0}),
                          [](MeshCollider& m) { m.setFlatGrid(200, 200, 8, 8); });
        s.find("Water")->setTag("Game Zone");
        sphere(object(s, "Far", {0, 10, 30}), 1);
        box(object(s, "Near", {0, 10, 10}), {2, 2, 2});
        GameObject* mark = object(s, "Warning", {0, 10, 5});
        box(mark, {2, 2, 2}, true);
        mark->setLayer(3);
    });
    Physics3D& p = physics(*e);
    Vec3 from{0, 10, -20};
    Vec3 ahead{0, 0, 1};

    auto hit = p.raycast(from, ahead, 1500);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "Warning"); // triggers count by default
    EXPECT_NEAR(hit->point.z, 4, 1e-3f);
    EXPECT_NEAR(hit->distance, 24, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-3f);
    EXPECT_EQ(&hit->collider->gameObject(), hit->gameObject);

    EXPECT_EQ(p.raycast(from, ahead, 1500, Physics3D::kAllLayers, false)->gameObject->name(), "Near");
    EXPECT_EQ(p.raycast(from, ahead, 1500, ~(1u << 3))->gameObject->name(), "Near");
    EXPECT_NEAR(p.raycast(Ray(from, ahead), 1500, 1u << 0, false)->point.z, 9, 1e-3f);
    EXPECT_FALSE(p.raycast(from, ahead, 23.9f)); // stops short of the mark
    EXPECT_FALSE(p.raycast(from, {0, 0, -1}, 1500));

    // A tap on the water from a camera above lands on its surface.
    auto tap = p.raycast({37, 100, -41}, Vec3{0.1f, -1, 0.2f}, 1500);
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->gameObject->tag(), "Game Zone");
    EXPECT_NEAR(tap->point.y, 0, 1e-3f);
    EXPECT_NEAR(tap->point.x, 47, 1e-2f);
    EXPECT_NEAR(tap->point.z, -21, 1e-2f);
}

struct OverlapCase {
    const char* name;
    Make make;
    Vec3 at;
    bool found;
};

class Physics3DOverlap : public testing::TestWithParam<OverlapCase> {};

// The query box is centred at the origin with half extents (13, 150, 13).
TEST_P(Physics3DOverlap, ExactAtTheEdges) {
    const OverlapCase& c = GetParam();
    auto e = physicsEngine();
    Scene& s = loadScene(*e, [&](Scene& s) { c.make(object(s, "Thing", c.at)); });
    auto found = physics(*e).overlapBox({0, 0, 0}, {13, 150, 13});
    EXPECT_EQ(!found.empty(), c.found);
    if (c.found) {
        EXPECT_EQ(found.front(), s.find("Thing")->getComponent<Collider>());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Physics3DOverlap,
    testing::Values(OverlapCase{"SphereJustInsideFace", sphereOf(2), {14.95f, 0, 0}, true},
                    OverlapCase{"SphereJustOutsideFace", sphereOf(2), {15.05f, 0, 0}, false},
                    // Near a vertical edge the ball's bounds overlap the box but the ball does not.
                    OverlapCase{"SphereOffTheEdge", sphereOf(2), {14.6f, 0, 14.6f}, false},
                    OverlapCase{"SphereOnTheEdge", sphereOf(2), {14.3f, 0, 14.3f}, true},
                    OverlapCase{"CapsuleEndJustOutside", capsuleOf(1, 10, 0), {18.05f, 0, 0}, false},
                    OverlapCase{"CapsuleEndJustInside", capsuleOf(1, 10, 0), {17.95f, 0, 0}, true},
                    OverlapCase{"CapsuleSideOffTheEdge", capsuleOf(2, 10, 1), {14.6f, 0, 14.6f}, false},
                    // A box turned 45 degrees off the query's edge: its bounds reach in, its side does not.
                    OverlapCase{"TurnedBoxOffTheEdge", turnedBoxOf(4, 45), {14.6f, 0, 14.6f}, false},
                    OverlapCase{"TurnedBoxOnTheEdge", turnedBoxOf(4, 45), {14.3f, 0, 14.3f}, true},
                    OverlapCase{"BoxFaceJustOutside", boxOf({4, 4, 4}), {15.05f, 0, 0}, false},
                    OverlapCase{"SmallBoxFarAbove", boxOf({1, 1, 1}), {0, 149, 0}, true},
                    OverlapCase{"WaterUnderneath", waterOf(300), {0, -100, 0}, true},
                    OverlapCase{"TriggerCounts", sphereOf(1, true), {0, 0, 0}, true}),
    [](const testing::TestParamInfo<OverlapCase>& i) { return std::string(i.param.name); });

TEST(Physics3D, BoxQueryListsEveryColliderByObjectIdOverAllLayers) {
    auto e = physicsEngine();
    Scene& s = loadScene(*e, [&](Scene& s) {
        GameObject* pirate = object(s, "Pirate", {20, 0, 0});
        add<CapsuleCollider>(pirate);
        pirate->setLayer(14);
        box(object(s, "Mine", {-5, 0, 0}), {2, 2, 2});
        sphere(object(s, "Token", {3, 0, 3}), 1);
        sphere(object(s, "Away", {50, 0, 0}), 1);
    });
    Physics3D& p = physics(*e);
    EXPECT_EQ(names(p.overlapBox({0, 0, 0}, {30, 150, 30})),
              (std::vector<std::string>{"Pirate", "Mine", "Token"}));
    EXPECT_EQ(names(p.overlapBox({0, 0, 0}, {30, 150, 30}, 1u << 14)), (std::vector<std::string>{"Pirate"}));
    // Moved earlier in the same frame: the query sees where it is now.
    s.find("Token")->setPosition({40, 0, 0});
    EXPECT_EQ(names(p.overlapBox({0, 0, 0}, {30, 150, 30})), (std::vector<std::string>{"Pirate", "Mine"}));
    // Moved through its parent since the last query: seen there, and only what moved is placed again.
    GameObject* raft = s.createObject("Raft");
    s.find("Mine")->setParent(raft);
    EXPECT_EQ(names(p.overlapBox({0, 0, 0}, {30, 150, 30})), (std::vector<std::string>{"Pirate", "Mine"}));
    raft->setPosition({0, 0, 100});
    EXPECT_EQ(names(p.overlapBox({0, 0, 0}, {30, 150, 30})), (std::vector<std::string>{"Pirate"}));
    raft->setPosition({0, 0, 0});
    // Added and sized in this frame: seen with its size (the default 1 would not reach).
    GameObject* wood = object(s, "Wood", {40, 0, 0});
    wood->addComponent<BoxCollider>()->size = {40, 2, 40};
    EXPECT_EQ(names(p.overlapBox({0, 0, 0}, {30, 150, 30})),
              (std::vector<std::string>{"Pirate", "Mine", "Wood"}));
}

TEST(Physics3D, BadMeshIsLoggedAndLeftOut) {
    auto e = physicsEngine();
    Scene& s = loadScene(*e, [&](Scene& s) {
        add<MeshCollider>(object(s, "Water", {0, 0, 0}), [](MeshCollider& m) {
            m.setMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
        });
    });
    EXPECT_GE(e->log().errorCount(), 1);
    EXPECT_FALSE(physics(*e).raycast({0.2f, 5, 0.2f}, {0, -1, 0}, 10));
    // Fixed at run time: the collider is rebuilt at the next step.
    s.find("Water")->getComponent<MeshCollider>()->setMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    e->runFrames(1);
    EXPECT_TRUE(physics(*e).raycast({0.2f, 5, 0.2f}, {0, -1, 0}, 10));
}

} // namespace
