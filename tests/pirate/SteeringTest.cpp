// Tap steering, the timer and the wall on a small water scene with the real animation files.
#include "app/Game.h"
#include "engine/media/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics3D.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Text.h"
#include "pirate/Click_Position_Manager.h"
#include "pirate/Timer.h"
#include "support/GameScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {
// Water at y = 0 seen straight from above; the pirate root at the origin; a wall at x = 60;
// a mine (not an accepted surface) at x = -30; a rock at (-60, 60); a button over the top-left
// corner.
const char* kScene = R"({ "objects": [
  { "name": "Main Camera", "tag": "MainCamera", "position": [0, 200, 0], "rotation": [90, 0, 0],
    "components": [ { "type": "Camera", "fieldOfView": 60 } ] },
  { "name": "Water", "tag": "Game Zone",
    "components": [ { "type": "MeshCollider", "vertices": [[-300, 0, -300], [300, 0, -300], [300, 0, 300], [-300, 0, 300]],
                      "indices": [0, 2, 1, 0, 3, 2] } ] },
  { "name": "Mine", "tag": "Obj Mine", "position": [-30, 0, 0],
    "components": [ { "type": "SphereCollider", "radius": 3 } ] },
  { "name": "Rock", "tag": "Obj Rock", "position": [-60, 0, 60],
    "components": [ { "type": "CapsuleCollider", "radius": 5, "height": 20 } ] },
  { "name": "Wall", "position": [60, 0, 0],
    "components": [ { "type": "BoxCollider", "size": [2, 20, 400] }, { "type": "Wall", "scriptManager": "Click_Detector" } ] },
  { "name": "Pirate", "children": [
    { "name": "Outer", "components": [ { "type": "Animator", "controller": "pirate_outer" } ], "children": [
      { "name": "Body", "layer": 14, "components": [ { "type": "Animator", "controller": "pirate_body" },
                                                      { "type": "CapsuleCollider", "radius": 2, "height": 4, "center": [0, 3, 0] } ] } ] },
    { "name": "Wake", "active": false } ] },
  { "name": "Click_Detector", "components": [ { "type": "Click_Position_Manager", "pirate": "Pirate",
      "click": { "template": "Marker" }, "waterBreakers": ["Pirate/Wake"], "cam": "Main Camera" } ] },
  { "name": "Label", "components": [ { "type": "Text" }, { "type": "Timer", "enabled": false } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Corner", "components": [ { "type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
                                          "pivot": [0, 1], "sizeDelta": [300, 300] },
                                        { "type": "Image" } ] } ] }
] })";

struct Steering : GameScene {
    void SetUp() override {
        copyFromGame("animations");
        writeScene("Water", kScene);
        writeTemplate(
            "Marker",
            R"({ "name": "Marker", "components": [ { "type": "Animator", "controller": "tap_marker" }, { "type": "DeleteObject" } ] })");
        startEngine();
        openScene("Water");
    }
    Click_Position_Manager& steering() {
        return *e->scene().findPath("Click_Detector")->getComponent<Click_Position_Manager>();
    }
    GameObject& pirate() { return *e->scene().findPath("Pirate"); }
    Animator& outer() { return *e->scene().findPath("Pirate/Outer")->getComponent<Animator>(); }
    Animator& body() { return *e->scene().findPath("Pirate/Outer/Body")->getComponent<Animator>(); }
    // Taps the screen where the world point shows.
    void tapAt(Vec3 world) {
        Vec3 s = Camera::main(e->scene())->worldToScreenPoint(world);
        e->input().pointerDown({s.x, s.y});
        e->runFrames(1);
        e->input().pointerUp({s.x, s.y});
    }
    int framesUntilStopped(int limit = 600) {
        int n = 0;
        while (steering().movePirate && n < limit) {
            e->runFrames(1);
            ++n;
        }
        return n;
    }
};

TEST_F(Steering, SailsToTheTapAtFullSpeedAndWindsDownNearTheEnd) {
    tapAt({0, 0, 100});
    EXPECT_TRUE(steering().movePirate);
    EXPECT_NEAR(steering().clickPosition.z, 100, 0.05);
    EXPECT_EQ(steering().clickPosition.y, 0); // the pirate's own height
    EXPECT_TRUE(outer().stateHasTag("1"));
    EXPECT_TRUE(body().stateIs("ESP-WALK"));
    EXPECT_TRUE(e->scene().findPath("Pirate/Wake")->activeSelf());
    EXPECT_EQ(e->scene().findPath("Click_Detector")->childCount(), 1u); // the marker
    // 100 units at 50 a second: the first frame moved already; 119 more reach it.
    int slowFrame = 0, frames = 1;
    while (steering().movePirate && frames < 300) {
        e->runFrames(1);
        ++frames;
        if (!slowFrame && !steering().reachingPoint) slowFrame = frames;
    }
    EXPECT_EQ(frames, 121);    // arrives at frame 120, stops in the next
    EXPECT_EQ(slowFrame, 111); // first step that leaves less than 8 units: 1.84 s
    EXPECT_NEAR(pirate().position().z, steering().clickPosition.z, 1e-4);
    EXPECT_TRUE(body().stateIs("ESP-IDLE"));
    EXPECT_FALSE(e->scene().findPath("Pirate/Wake")->activeSelf());
    e->runFrames(60);
    EXPECT_EQ(e->scene().findPath("Click_Detector")->childCount(), 0u); // the marker removed itself
}

TEST_F(Steering, TheSailSpeedAndTheSlowDownAreTunedFromTheSceneFile) {
    std::string scene = kScene;
    const std::string at = R"("cam": "Main Camera")";
    scene.replace(scene.find(at), at.size(), at + R"(, "sailSpeed": 100, "slowDown": 24)");
    std::ofstream(dir / "scenes" / "Fast.json") << scene;
    ASSERT_TRUE(e->scenes().loadNow("Fast"));
    e->runFrames(1);
    tapAt({0, 0, 100});
    int slowFrame = 0, frames = 1;
    while (steering().movePirate && frames < 300) {
        e->runFrames(1);
        ++frames;
        if (!slowFrame && !steering().reachingPoint) slowFrame = frames;
    }
    EXPECT_EQ(frames, 61);    // 100 units at 100 a second: arrives at frame 60, stops in the next
    EXPECT_EQ(slowFrame, 46); // first step that leaves less than 24 units: 76.7 sailed
}

TEST_F(Steering, AHalfTurnTakesSixTenthsOfASecondWhileAlreadySailing) {
    tapAt({0, 0, -50}); // the root's forward ends up pointing away from the target: +z
    framesUntilStopped();
    EXPECT_NEAR(pirate().forward().z, 1, 1e-3);
    Vec3 start = pirate().position();
    tapAt({0, 0, 40}); // behind it now; the tap's own frame takes the first step
    e->runFrames(34);
    EXPECT_GT(pirate().position().z, start.z + 25); // sailing toward the target all along
    EXPECT_GT(pirate().forward().z, -0.999f);
    e->runFrames(1); // 36 steps = 0.6 s
    EXPECT_NEAR(pirate().forward().z, -1, 1e-3);
}

TEST_F(Steering, ATapOnThePiratesOwnSpotStopsInTheSameFrame) {
    // Let the ray through the pirate to the water, and put the pirate exactly where it lands.
    e->scene().findPath("Pirate/Outer/Body")->getComponent<CapsuleCollider>()->setEnabled(false);
    Vec3 aim{10, 0, 10};
    Vec3 s = Camera::main(e->scene())->worldToScreenPoint(aim);
    auto hit = e->physics3D().raycast(Camera::main(e->scene())->screenPointToRay({s.x, s.y}), 1500);
    ASSERT_TRUE(hit);
    pirate().setPosition({hit->point.x, 0, hit->point.z});
    tapAt(aim);
    EXPECT_FALSE(steering().movePirate);
    EXPECT_TRUE(body().stateIs("ESP-IDLE"));
    EXPECT_FALSE(e->scene().findPath("Pirate/Wake")->activeSelf());
    EXPECT_TRUE(outer().stateIs("Vuzivirir_Run_To_Idle"));
}

TEST_F(Steering, TapsOnOtherThingsOnTheInterfaceOrIntoNothingAreDropped) {
    tapAt({-30, 3, 0}); // the mine
    EXPECT_FALSE(steering().movePirate);
    e->input().pointerDown({10, 710}); // over the corner image
    e->runFrames(1);
    e->input().pointerUp({10, 710});
    EXPECT_FALSE(steering().movePirate);
    e->scene().findPath("Water")->setActive(false);
    tapAt({0, 0, 50}); // nothing under the pointer at all
    EXPECT_FALSE(steering().movePirate);
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "OUT"), 1);
    EXPECT_EQ(e->scene().findPath("Click_Detector")->childCount(), 0u);
}

TEST_F(Steering, TheWallStopsThePirateWhereItStands) {
    tapAt({100, 0, 0}); // beyond the wall
    int frames = framesUntilStopped();
    EXPECT_LT(frames, 80);
    EXPECT_LT(pirate().position().x, 60);
    EXPECT_GT(pirate().position().x, 50);
    EXPECT_NEAR(steering().clickPosition.x, 100, 0.1); // kept, but not pursued
    e->runFrames(30);
    EXPECT_LT(pirate().position().x, 60);
}

// However often the pirate is sent into the wall it stays on its side, and one tap back inward
// sails it off at once; a rock holds it the same way, and it sails along either freely.
TEST_F(Steering, TheWallAndTheRocksHoldThePirateOnEveryTap) {
    const float reach = 2; // the boat's radius
    tapAt({100, 0, 0});
    framesUntilStopped();
    float most = pirate().position().x;
    for (int i = 0; i < 5; ++i) {
        tapAt({100, 0, 0});
        e->runFrames(20);
        most = std::max(most, pirate().position().x);
        EXPECT_FALSE(steering().movePirate);
    }
    EXPECT_LE(most + reach, 59.01f); // never into the wall (its face is at 59)
    float x = pirate().position().x;
    tapAt({0, 0, 0});
    EXPECT_LT(pirate().position().x, x); // away at once
    // Along the wall, close by, nothing holds it.
    pirate().setPosition({55, 0, -20});
    tapAt({55, 0, 30});
    EXPECT_GT(framesUntilStopped(), 50);
    EXPECT_NEAR(pirate().position().z, 30, 1e-3);
    // At the rock (radius 5), head on and with only a flank in its way: stopped short of it.
    for (float offset : {0.0f, 5.5f}) {
        pirate().setPosition({-60 + offset, 0, 20});
        tapAt({-60 + offset, 0, 100});
        framesUntilStopped();
        Vec3 p = pirate().position();
        EXPECT_LT(p.z, 60) << offset;
        EXPECT_GE(std::hypot(p.x + 60, p.z - 60), 5 + reach - 0.01f) << offset;
        EXPECT_LT(std::hypot(p.x + 60, p.z - 60), 5 + reach + 1) << offset;
    }
    pirate().setPosition({-48, 0, 20});
    tapAt({-48, 0, 100});
    framesUntilStopped();
    EXPECT_NEAR(pirate().position().z, 100, 1e-3); // clear of it
}

TEST_F(Steering, PausedTimeHoldsThePirateButATapStillAims) {
    e->time().setTimeScale(0);
    tapAt({0, 0, 80});
    e->runFrames(30);
    EXPECT_TRUE(steering().movePirate);
    EXPECT_NEAR(pirate().position().z, 0, 1e-6);
    e->time().setTimeScale(1);
    e->runFrames(10);
    EXPECT_GT(pirate().position().z, 5);
}

TEST(TimerLabel, RoundsHalvesAwayFromZeroWithAtLeastFourDigits) {
    struct Case {
        float seconds;
        const char* text;
    };
    for (const Case& c : {Case{0, "0000"}, Case{7.6f, "0008"}, Case{2.5f, "0003"}, Case{2.49f, "0002"},
                          Case{9999.5f, "10000"}, Case{12345.2f, "12345"}})
        EXPECT_EQ(Timer::format(c.seconds), c.text) << c.seconds;
}

TEST_F(Steering, TheTimerCountsGameTimeOnceEnabled) {
    GameObject* label = e->scene().findPath("Label");
    Timer* t = label->getComponent<Timer>();
    e->runFrames(60);
    EXPECT_EQ(t->timer, 0);
    t->setEnabled(true);
    e->runFrames(1); // started: counts from its first update
    e->runFrames(150);
    EXPECT_NEAR(t->timer, 151 / 60.0f, 1e-4);
    EXPECT_EQ(label->getComponent<Text>()->text, "0003");
    e->time().setTimeScale(0);
    e->runFrames(100);
    EXPECT_NEAR(t->timer, 151 / 60.0f, 1e-4);
}
} // namespace
