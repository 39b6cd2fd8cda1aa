// Sharks on a small water scene: the spawner's schedule, one lane's two sharks with their gates,
// the warning sign and its clamp to the screen.
#include "app/Game.h"
#include "engine/core/Random.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/Camera.h"
#include "engine/ui/RectTransform.h"
#include "pirate/SharkInstatiation.h"
#include "pirate/SignLookShark.h"
#include "pirate/SpawnObjects.h"
#include "support/GameScene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

namespace {
// Lane 1 crosses the water along x: the plain shark waits left of its gate and swims right, the
// mirrored one the other way. Lanes 2 to 4 hold bare stand-ins, enough to see which is released.
// The camera looks straight down on the middle of the water.
const char* kScene = R"({ "objects": [
  { "name": "Main Camera", "tag": "MainCamera", "position": [0, 200, 0], "rotation": [90, 0, 0],
    "components": [ { "type": "Camera", "fieldOfView": 60 } ],
    "children": [ { "name": "Sounds" },
      { "name": "Overlay", "components": [ { "type": "Canvas", "referenceResolution": [1920, 1080] } ], "children": [
        { "name": "Sign 1", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
            { "type": "SignLookShark", "imageSign": "Main Camera/Overlay/Sign 1/Image", "target": ["Lane/Shark", "Lane/Shark M"] } ],
          "children": [ { "name": "Image", "active": false,
            "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [120, 90] } ] } ] } ] } ] },
  { "name": "Water", "tag": "Game Zone",
    "components": [ { "type": "MeshCollider", "vertices": [[-300, 0, -300], [300, 0, -300], [300, 0, 300], [-300, 0, 300]],
                      "indices": [0, 2, 1, 0, 3, 2] } ] },
  { "name": "Lane", "children": [
    { "name": "Gate", "position": [-60, 0, 0], "components": [ { "type": "BoxCollider", "size": [4, 10, 20] },
        { "type": "SharkDoor", "door1": "Lane/Gate/Leaf A", "door2": "Lane/Gate/Leaf B", "signRef": "Main Camera/Overlay/Sign 1/Image" } ],
      "children": [ { "name": "Leaf A", "children": [ { "name": "Hinge", "components": [ { "type": "Animator", "controller": "shark_door" } ] } ] },
                    { "name": "Leaf B", "children": [ { "name": "Hinge", "components": [ { "type": "Animator", "controller": "shark_door" } ] } ] } ] },
    { "name": "Gate M", "position": [60, 0, 0], "components": [ { "type": "BoxCollider", "size": [4, 10, 20] },
        { "type": "SharkDoor", "door1": "Lane/Gate M/Leaf A", "door2": "Lane/Gate M/Leaf B", "signRef": "Main Camera/Overlay/Sign 1/Image" } ],
      "children": [ { "name": "Leaf A", "children": [ { "name": "Hinge", "components": [ { "type": "Animator", "controller": "shark_door" } ] } ] },
                    { "name": "Leaf B", "children": [ { "name": "Hinge", "components": [ { "type": "Animator", "controller": "shark_door" } ] } ] } ] },
    { "name": "Shark", "active": false, "position": [-100, 0, 0],
      "components": [ { "type": "SharkInstatiation", "point": "Lane/Point", "signRef": "Main Camera/Overlay/Sign 1/Image",
                        "door1": "Lane/Gate/Leaf A", "door2": "Lane/Gate/Leaf B" },
                      { "type": "AudioSource", "clip": "shark_swim", "loop": true } ],
      "children": [ { "name": "Shark Body", "tag": "Shark", "components": [ { "type": "BoxCollider", "size": [10, 4, 4] } ] } ] },
    { "name": "Shark M", "active": false, "position": [100, 0, 0],
      "components": [ { "type": "SharkInstatiation", "point": "Lane/Point M", "signRef": "Main Camera/Overlay/Sign 1/Image",
                        "door1": "Lane/Gate M/Leaf A", "door2": "Lane/Gate M/Leaf B" },
                      { "type": "AudioSource", "clip": "shark_swim", "loop": true } ],
      "children": [ { "name": "Shark Body", "tag": "Shark", "components": [ { "type": "BoxCollider", "size": [10, 4, 4] } ] } ] },
    { "name": "Point", "position": [500, 0, 0] },
    { "name": "Point M", "position": [-500, 0, 0] } ] },
  { "name": "L2", "active": false }, { "name": "L2 M", "active": false },
  { "name": "L3", "active": false }, { "name": "L3 M", "active": false },
  { "name": "L4", "active": false }, { "name": "L4 M", "active": false },
  { "name": "Hazards", "components": [ { "type": "SpawnObjects", "enabled": false,
      "shark1": ["Lane/Shark", "Lane/Shark M"], "shark2": ["L2", "L2 M"], "shark3": ["L3", "L3 M"], "shark4": ["L4", "L4 M"] } ] }
] })";

struct Sharks : GameScene {
    void SetUp() override {
        copyFromGame("animations");
        copyFromGame("sounds/shark_swim.json");
        writeScene("Lanes", kScene);
        startEngine();
        load();
    }
    void load() {
        ASSERT_TRUE(e->scenes().loadNow("Lanes"));
        e->prefs().setFloat("sharkVelocity", 80);
        e->runFrames(1);
    }
    SpawnObjects& spawner() { return *s().findPath("Hazards")->getComponent<SpawnObjects>(); }
    GameObject& obj(const char* path) { return *s().findPath(path); }
    SharkInstatiation& shark(const char* path) { return *obj(path).getComponent<SharkInstatiation>(); }
    GameObject& sign() { return obj("Main Camera/Overlay/Sign 1/Image"); }
    bool leavesPlay(const char* gate, const char* state) {
        std::string g = std::string("Lane/") + gate;
        return obj((g + "/Leaf A/Hinge").c_str()).getComponent<Animator>()->stateIs(state) &&
               obj((g + "/Leaf B/Hinge").c_str()).getComponent<Animator>()->stateIs(state);
    }
    void seconds(double t) { e->runSeconds(t); }
};

// The releases of one decision of the schedule, as lanes in order with the second of each.
struct Release {
    std::vector<int> lanes;
    std::vector<int> at; // whole seconds after the decision
};

// Watches the lanes' sharks for 4 seconds after the schedule starts and sends each one back
// as soon as it shows, so that every release of the decision is seen.
Release watchOneDecision(Sharks& t) {
    const char* names[4][2] = {
        {"Lane/Shark", "Lane/Shark M"}, {"L2", "L2 M"}, {"L3", "L3 M"}, {"L4", "L4 M"}};
    Release r;
    for (int frame = 0; frame <= 4 * 60; ++frame) {
        for (int lane = 0; lane < 4; ++lane)
            for (const char* n : names[lane]) {
                GameObject& g = t.obj(n);
                if (!g.activeSelf()) continue;
                r.lanes.push_back(lane + 1);
                r.at.push_back((frame + 30) / 60);
                g.setActive(false);
            }
        t.e->runFrames(1);
    }
    return r;
}

const std::vector<int> kBurstA{1, 3, 2, 4}, kBurstB{1, 4, 3, 2};

std::string kindOf(const Release& r) {
    if (r.lanes.size() == 1) return "single";
    if (r.lanes.size() == 2 && r.lanes[0] <= 2 && r.lanes[1] >= 3 && r.at == std::vector<int>{0, 1})
        return "pair";
    if (r.at == std::vector<int>{0, 1, 2, 3}) {
        if (r.lanes == kBurstA) return "burst A";
        if (r.lanes == kBurstB) return "burst B";
    }
    return "unexpected";
}

// Which releases the clock allows, at the bounds of each branch; over enough seeds every allowed
// kind comes up and no other.
TEST_F(Sharks, TheScheduleReleasesWhatTheClockAllows) {
    struct Case {
        float timer;
        std::set<std::string> kinds;
    };
    for (const Case& c : {Case{0, {"single"}}, Case{19.9f, {"single"}}, Case{20, {"single", "pair"}},
                          Case{40, {"single", "pair"}}, Case{40.1f, {"single", "pair", "burst B"}},
                          Case{300, {"single", "pair", "burst B"}}, Case{300.1f, {"pair", "burst A"}}}) {
        std::set<std::string> seen;
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            load();
            e->random().seed(seed);
            spawner().timer = c.timer; // the spawner is off, so its clock stands
            spawner().startRoutine(spawner().spawnShark());
            seen.insert(kindOf(watchOneDecision(*this)));
        }
        EXPECT_EQ(seen, c.kinds) << "timer " << c.timer;
    }
}

// After a release the schedule waits 25 seconds before its next decision, a burst's spacing
// coming on top; the first release comes the moment the schedule starts.
TEST_F(Sharks, EachReleaseIsFollowedByATwentyFiveSecondWait) {
    for (float timer : {10.0f, 350.0f}) {
        load();
        e->random().seed(5);
        spawner().timer = timer;
        std::vector<double> releases;
        spawner().startRoutine(spawner().spawnShark());
        for (int frame = 0; frame < 60 * 60; ++frame) {
            for (const char* n : {"Lane/Shark", "Lane/Shark M", "L2", "L2 M", "L3", "L3 M", "L4", "L4 M"})
                if (obj(n).activeSelf()) {
                    releases.push_back(frame / 60.0);
                    obj(n).setActive(false);
                }
            e->runFrames(1);
        }
        ASSERT_GE(releases.size(), 3u);
        EXPECT_NEAR(releases[0], 0, 1e-9);
        if (timer < 20) { // singles only: 0, 25, 50
            EXPECT_EQ(releases.size(), 3u);
            EXPECT_NEAR(releases[1], 25, 0.02);
            EXPECT_NEAR(releases[2], 50, 0.02);
        } else { // a pair (0, 1) or a burst (0 to 3), and the next decision 25 s after its last
            double last = 0;
            for (double t : releases)
                if (t < 10) last = t;
            EXPECT_GE(last, 1 - 0.02);
            auto next = std::find_if(releases.begin(), releases.end(), [](double t) { return t > 10; });
            ASSERT_NE(next, releases.end());
            EXPECT_NEAR(*next, last + 25, 0.02);
        }
    }
}

TEST_F(Sharks, EnableSharkPicksTheKindAndLeavesAnActiveSharkAlone) {
    spawner().enableShark(3, 1);
    EXPECT_TRUE(obj("L3 M").activeSelf());
    EXPECT_FALSE(obj("L3").activeSelf());
    spawner().enableShark(2, 0);
    EXPECT_TRUE(obj("L2").activeSelf());
    for (int lane : {0, 5, -1})
        spawner().enableShark(lane, 0); // nothing to release
    // A shark still on its run is not released again: its run goes on as it was.
    spawner().enableShark(1, 0);
    seconds(3);
    spawner().enableShark(1, 0);
    seconds(1.5);
    EXPECT_TRUE(shark("Lane/Shark").go); // swimming 4 s after the first release, not the second
}

// Four seconds of warning with the sign up, then nine of swimming at the published speed, read
// every frame; then back where it waited, out of the water, the sign left as the gate left it.
TEST_F(Sharks, ASharkWarnsForFourSecondsThenSwimsNineAtTheRampSpeed) {
    spawner().enableShark(1, 0);
    e->runFrames(1);
    SharkInstatiation& s = shark("Lane/Shark");
    EXPECT_TRUE(sign().activeSelf());
    EXPECT_EQ(obj("Main Camera/Overlay/Sign 1").getComponent<SignLookShark>()->sharkType, 0);
    EXPECT_EQ(s.startPosition, Vec3(-100, 0, 0));
    e->runFrames(4 * 60 - 2);
    EXPECT_FALSE(s.go);
    EXPECT_EQ(s.gameObject().position(), Vec3(-100, 0, 0));
    e->runFrames(2);
    EXPECT_TRUE(s.go);
    EXPECT_TRUE(s.gameObject().getComponent<AudioSource>()->isPlaying());
    float x = s.gameObject().position().x;
    e->runFrames(1);
    EXPECT_NEAR(s.gameObject().position().x - x, 80.0f / 60, 1e-3);
    // The ramp speeds the sharks up during a run.
    e->prefs().setFloat("sharkVelocity", 100);
    x = s.gameObject().position().x;
    e->runFrames(1);
    EXPECT_NEAR(s.gameObject().position().x - x, 100.0f / 60, 1e-3);
    // Through its own gate: the gate opens and the sign goes.
    e->runFrames(30);
    EXPECT_FALSE(sign().activeSelf());
    EXPECT_TRUE(leavesPlay("Gate", "Shark Door"));
    // Nine seconds after it set off it is back behind the gate and gone.
    e->runFrames(9 * 60 - 34);
    EXPECT_TRUE(s.gameObject().activeSelf());
    e->runFrames(2);
    EXPECT_FALSE(s.gameObject().activeSelf());
    EXPECT_FALSE(s.go);
    EXPECT_EQ(s.gameObject().position(), Vec3(-100, 0, 0));
}

TEST_F(Sharks, TheSwimmingSoundFadesAndStaysFadedOnTheNextRun) {
    AudioSource& sound = *obj("Lane/Shark").getComponent<AudioSource>();
    sound.volume = 1;
    spawner().enableShark(1, 0);
    seconds(4 + 9 + 0.1);
    EXPECT_NEAR(sound.volume, 0.1, 0.01); // 0.1 a second over the nine of swimming
    spawner().enableShark(1, 0);
    seconds(4.1);
    EXPECT_NEAR(sound.volume, 0.1, 0.01); // nothing turned it up again; the warning does not fade it
    seconds(2);
    EXPECT_EQ(sound.volume, 0); // and it goes no lower than silence
}

// The wave's sending back during the warning: the shark never swims, and its next release
// starts a fresh cycle.
TEST_F(Sharks, ASharkSentBackDuringItsWarningNeverSwims) {
    spawner().enableShark(1, 1);
    SharkInstatiation& s = shark("Lane/Shark M");
    seconds(2);
    EXPECT_EQ(obj("Main Camera/Overlay/Sign 1").getComponent<SignLookShark>()->sharkType, 1);
    s.restartShark();
    EXPECT_FALSE(s.gameObject().activeSelf());
    EXPECT_FALSE(sign().activeSelf());
    bool swam = false;
    for (int f = 0; f < 15 * 60; ++f) {
        e->runFrames(1);
        swam = swam || s.go || s.gameObject().activeSelf();
    }
    EXPECT_FALSE(swam);
    EXPECT_EQ(s.gameObject().position(), Vec3(100, 0, 0));
    // Released again, it warns, swims and is sent back mid-run by the same call.
    spawner().enableShark(1, 1);
    seconds(5);
    EXPECT_TRUE(s.go);
    s.restartShark();
    EXPECT_FALSE(s.gameObject().activeSelf());
    EXPECT_EQ(s.gameObject().position(), Vec3(100, 0, 0));
    spawner().enableShark(1, 1);
    seconds(4.1);
    EXPECT_TRUE(s.go); // the later release's run was ended with the shark, this one is new
    s.closeDoors();
    EXPECT_TRUE(leavesPlay("Gate M", "Shark Door Close"));
}

// A gate opens for its own kind (and takes the sign off the screen) and stays shut for the other.
TEST_F(Sharks, AGateOpensForItsOwnKindOnly) {
    struct Case {
        const char* shark;
        const char* own;
        const char* other;
    };
    for (Case c : {Case{"Lane/Shark", "Gate", "Gate M"}, Case{"Lane/Shark M", "Gate M", "Gate"}}) {
        load();
        obj(c.shark).setActive(true);
        seconds(4 + 0.6); // out through its own gate, 40 units from its start
        EXPECT_TRUE(leavesPlay(c.own, "Shark Door")) << c.shark;
        EXPECT_FALSE(sign().activeSelf());
        RectTransform& rect = *sign().getComponent<RectTransform>();
        EXPECT_NEAR(rect.screenPosition().x, 1765, 1e-3);
        EXPECT_NEAR(rect.screenPosition().y, 0, 1e-3);
        sign().setActive(true); // shown again: the other gate must not hide it
        seconds(1.5);           // across to the other gate
        EXPECT_TRUE(leavesPlay(c.other, "Shark Door Close")) << c.shark;
        EXPECT_TRUE(sign().activeSelf());
    }
}

// The sign sits over its shark while the shark is on the screen and at the nearest allowed edge
// point otherwise: at least half its size from the lower and left edges, at most 1/1.1 of the
// screen from them at the others.
TEST_F(Sharks, TheSignFollowsItsSharkAndStaysInsideTheScreen) {
    Camera& cam = *Camera::main(s());
    Vec2 screen{static_cast<float>(cam.pixelWidth()), static_cast<float>(cam.pixelHeight())};
    ASSERT_GT(screen.x, 0);
    GameObject& plain = obj("Lane/Shark");
    spawner().enableShark(1, 0);
    e->runFrames(2);
    RectTransform& rect = *sign().getComponent<RectTransform>();
    Vec2 half = rect.size() * 0.5f;
    struct Case {
        Vec3 at;
        Vec2 want; // in screen pixels; a negative entry: where the shark shows
    };
    Vec3 onScreen{20, 0, 15};
    Vec3 seen = cam.worldToScreenPoint(onScreen);
    for (Case c : {Case{onScreen, {seen.x, seen.y}}, Case{{-2000, 0, -2000}, {half.x, half.y}},
                   Case{{2000, 0, 2000}, {screen.x / 1.1f, screen.y / 1.1f}},
                   Case{{-2000, 0, 2000}, {half.x, screen.y / 1.1f}}}) {
        plain.setPosition(c.at);
        e->runFrames(1);
        EXPECT_NEAR(rect.screenPosition().x, c.want.x, 0.01) << c.at.x << "," << c.at.z;
        EXPECT_NEAR(rect.screenPosition().y, c.want.y, 0.01) << c.at.x << "," << c.at.z;
    }
    // The lane's sign follows the shark released last.
    spawner().enableShark(1, 1);
    e->runFrames(2);
    obj("Lane/Shark M").setPosition({2000, 0, -2000});
    e->runFrames(1);
    EXPECT_NEAR(rect.screenPosition().x, screen.x / 1.1f, 0.01);
    EXPECT_NEAR(rect.screenPosition().y, half.y, 0.01);
}
} // namespace
