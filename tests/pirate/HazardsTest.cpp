// The hazard spawner, cannon balls, mines and wood on a small water scene: the ramp, the volley
// timing, what a ball falls through, its splash, the mine and wood searches and wood breaking.
#include "app/Game.h"
#include "common/Layers.h"
#include "engine/core/Random.h"
#include "engine/internal/SceneFiles.h"
#include "engine/media/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics3D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/PreferenceStore.h"
#include "pirate/CannonBallScript.h"
#include "pirate/Click_Position_Manager.h"
#include "pirate/SpawnObjects.h"
#include "support/GameScene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {
// Water at y = 0, a wall, a rock and two tokens far off; the pirate at the origin; the spawner off.
const char* kScene = R"({ "objects": [
  { "name": "Water", "tag": "Game Zone",
    "components": [ { "type": "MeshCollider", "vertices": [[-300, 0, -300], [300, 0, -300], [300, 0, 300], [-300, 0, 300]],
                      "indices": [0, 2, 1, 0, 3, 2] } ] },
  { "name": "Wall", "position": [250, 0, 0], "components": [ { "type": "BoxCollider", "size": [2, 20, 400] } ] },
  { "name": "Rock", "tag": "Obj Rock", "position": [-250, 0, 0], "components": [ { "type": "CapsuleCollider", "radius": 5, "height": 20 } ] },
  { "name": "Token A", "tag": "Token", "position": [0, 0, 250], "components": [ { "type": "SphereCollider", "radius": 3 } ] },
  { "name": "Token B", "tag": "Token", "position": [0, 0, -250], "components": [ { "type": "SphereCollider", "radius": 3 } ] },
  { "name": "Pirate", "children": [ { "name": "Outer", "children": [ { "name": "Body", "layer": 14 } ] } ] },
  { "name": "Click_Detector", "components": [ { "type": "Click_Position_Manager", "pirate": "Pirate" } ] },
  { "name": "Ship Ruvo", "children": [ { "name": "Hull" }, { "name": "Fx 1", "active": false },
                                       { "name": "Fx 2", "active": false }, { "name": "Fx 3", "active": false } ] },
  { "name": "Ship Tasi", "children": [ { "name": "Hull" }, { "name": "Fx 1", "active": false },
                                       { "name": "Fx 2", "active": false }, { "name": "Fx 3", "active": false } ] },
  { "name": "Hazards", "components": [ { "type": "SpawnObjects", "enabled": false,
      "obj": [ { "template": "Ball" }, { "template": "Mine" }, { "template": "Wood" }, { "template": "Warning" } ],
      "positionObj": "Click_Detector", "topWater": "Water", "shipRootRuvo": "Ship Ruvo", "shipRootTasi": "Ship Tasi",
      "walls": ["Wall"], "rocks": ["Rock"] } ] }
] })";

const std::pair<const char*, const char*> kTemplates[] = {
    {"Ball", R"({ "name": "Ball", "tag": "Obj Cannon", "position": [0, 60, 0],
        "components": [ { "type": "Rigidbody", "gravityScale": 20 }, { "type": "SphereCollider", "radius": 3 },
                        { "type": "CannonBallScript", "Explosion": { "template": "Boom" }, "splash": { "template": "Splash" },
                          "woodExplosion": "wood_break" } ] })"},
    {"Warning", R"({ "name": "Warning", "tag": "Warning", "position": [0, 0.3, 0],
        "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [10, 16, 10], "center": [0, -5, 0] } ] })"},
    {"Mine", R"({ "name": "Mine", "children": [ { "name": "Visual", "children": [ { "name": "Picture" },
        { "name": "Mine Collider", "tag": "Obj Mine", "components": [ { "type": "SphereCollider", "radius": 4, "center": [0, 2, 0] },
          { "type": "ObjCollision", "Explosion": { "template": "Boom" }, "root": "Mine/Visual", "dad": "Mine" } ] } ] } ] })"},
    {"Wood", R"({ "name": "Wood", "children": [ { "name": "Visual",
        "components": [ { "type": "Animator", "controller": "wood" }, { "type": "AudioSource", "clip": "wood_break" } ],
        "children": [ { "name": "Planks" },
          { "name": "Wood Collider", "tag": "Obj Wood", "components": [ { "type": "BoxCollider", "size": [16, 6, 9], "center": [0, 2, 0] },
            { "type": "ObjCollision", "root": "Wood/Visual", "dad": "Wood" }, { "type": "AudioSource", "clip": "wood_break" } ] },
          { "name": "Foam Ring" }, { "name": "Foam Trail" }, { "name": "Break", "active": false } ] } ] })"},
    {"Boom", R"({ "name": "Boom" })"},
    {"Splash", R"({ "name": "Splash" })"},
    {"Shark",
     R"({ "name": "Shark", "tag": "Shark", "components": [ { "type": "BoxCollider", "size": [12, 6, 6] } ] })"},
};

struct Hazards : GameScene {
    void SetUp() override {
        copyFromGame("animations");
        copyFromGame("sounds/wood_break.json");
        writeScene("Water", kScene);
        for (auto [name, text] : kTemplates)
            writeTemplate(name, text);
        startEngine();
        openScene("Water");
    }
    SpawnObjects& spawner() { return *s().findPath("Hazards")->getComponent<SpawnObjects>(); }
    GameObject& pirate() { return *s().findPath("Pirate"); }
    std::vector<GameObject*> named(std::string_view name) {
        std::vector<GameObject*> out;
        for (auto& r : s().roots())
            if (r->name() == name) out.push_back(r.get());
        return out;
    }
    size_t count(std::string_view name) { return named(name).size(); }
    void startSpawner() {
        spawner().setEnabled(true);
        e->runFrames(1); // its first frame starts the sequences
    }
    // A ball dropped onto `warning` from the ball template's height, as a volley does.
    CannonBallScript& ballOn(GameObject* warning, Vec3 at) {
        GameObject* b = s().instantiate(tmpl("Ball"), {at.x, 60, at.z}, Quat());
        auto* script = b->getComponent<CannonBallScript>();
        script->warning = Ref<GameObject>(warning);
        return *script;
    }
};

TEST_F(Hazards, TheRampChangesBandAtExactlyThirtySixtyAndOneFifty) {
    struct Case {
        float timer;
        float shark;
        float lo, hi;
    };
    for (Case c : {Case{29.99f, 80, 5, 7}, Case{30, 90, 4, 6}, Case{59.99f, 90, 4, 6}, Case{60, 100, 3, 5},
                   Case{149.99f, 100, 3, 5}, Case{150, -1, 2, 4}, Case{400, -1, 2, 4}}) {
        e->prefs().setFloat("sharkVelocity", -1); // a value no band writes
        spawner().timer = c.timer;
        for (int i = 0; i < 50; ++i) {
            float wait = spawner().incrementDifficult();
            EXPECT_GE(wait, c.lo) << c.timer;
            EXPECT_LE(wait, c.hi) << c.timer;
        }
        EXPECT_EQ(e->prefs().getFloat("sharkVelocity"), c.shark) << c.timer;
    }
}

// A designer retunes the ramp in the scene file: one band at 10 s, its own waits and shark speed.
TEST_F(Hazards, TheRampIsTunedFromTheSceneFile) {
    std::string scene = kScene;
    const std::string at = R"("walls": ["Wall"],)";
    scene.replace(scene.find(at), at.size(),
                  at + R"( "rampBands": [10], "mineWaits": [[1, 1], [9, 9]], "sharkSpeeds": [70],)");
    std::ofstream(dir / "scenes" / "Tuned.json") << scene;
    ASSERT_TRUE(e->scenes().loadNow("Tuned"));
    e->runFrames(1);
    struct Case {
        float timer;
        float wait;
        float shark;
    };
    for (Case c : {Case{9.99f, 1, 70}, Case{10, 9, -1}, Case{400, 9, -1}}) {
        e->prefs().setFloat("sharkVelocity", -1); // a value no band writes
        spawner().timer = c.timer;
        EXPECT_EQ(spawner().incrementDifficult(), c.wait) << c.timer;
        EXPECT_EQ(e->prefs().getFloat("sharkVelocity"), c.shark) << c.timer;
    }
    startSpawner();
    EXPECT_EQ(e->prefs().getFloat("sharkVelocity"), 70); // the game starts at the first speed
}

TEST_F(Hazards, StartUpAimsMinesAtThePirateAndEveryGameStartsWithSlowSharks) {
    e->prefs().setFloat("sharkVelocity", 100);
    pirate().setPosition({12, 0, 34});
    startSpawner();
    EXPECT_EQ(spawner().clickManager.get(),
              s().findPath("Click_Detector")->getComponent<Click_Position_Manager>());
    EXPECT_EQ(spawner().clickManager->clickPosition, Vec3(12, 0, 34));
    EXPECT_EQ(e->prefs().getFloat("sharkVelocity"), 80);
    e->runFrames(60);
    EXPECT_NEAR(spawner().timer, 61 / 60.0f, 1e-3); // its own clock since its first frame
}

// The first warning shows 2 s after the start for a triple volley (with Tasi's effect in the same
// frame) and 2.4 s for a single shot; both kinds come up over a few seeds.
TEST_F(Hazards, TheFirstWarningComesAfterTwoSecondsOrTwoPointFourForASingleShot) {
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        ASSERT_TRUE(e->scenes().loadNow("Water"));
        e->runFrames(1);
        e->random().seed(seed);
        startSpawner();
        int frames = 0;
        while (count("Warning") == 0 && frames < 300) {
            e->runFrames(1);
            ++frames;
        }
        bool tasiNow =
            s().findPath("Ship Tasi/Fx 1")->activeSelf() || s().findPath("Ship Ruvo/Fx 1")->activeSelf();
        ASSERT_TRUE(frames == 120 || frames == 144) << "seed " << seed << ": " << frames;
        if (frames == 120) {
            EXPECT_TRUE(s().findPath("Ship Tasi/Fx 1")->activeSelf());
        }
        EXPECT_TRUE(tasiNow);
        seen.insert(frames);
    }
    EXPECT_EQ(seen.size(), 2u);
}

// A triple volley re-aims every second at the pirate and each ball falls on its own marker.
TEST_F(Hazards, ATripleVolleyFollowsThePirateOneSecondApart) {
    for (uint64_t seed = 1;; ++seed) {
        ASSERT_LT(seed, 40u);
        ASSERT_TRUE(e->scenes().loadNow("Water"));
        e->runFrames(1);
        e->random().seed(seed);
        startSpawner();
        e->runFrames(120);
        if (count("Warning") == 1) break; // a triple volley: the first shot is out at 2 s
    }
    GameObject* fx = s().findPath("Ship Tasi/Fx 1");
    EXPECT_TRUE(fx->activeSelf());
    std::vector<Vec3> spots{{0, 0, 0}, {30, 0, 0}, {30, 0, 40}};
    std::vector<float> placed;
    pirate().setPosition(spots[1]);
    for (int f = 0; f < 125; ++f) {
        if (f == 60) pirate().setPosition(spots[2]);
        size_t before = count("Warning");
        e->runFrames(1);
        if (count("Warning") > before) placed.push_back(static_cast<float>(f + 1) / 60.0f);
        if (f == 0) {
            EXPECT_EQ(count("Ball"), 0u);
        }
    }
    EXPECT_EQ(placed.size(), 2u); // the second and third shots, one and two seconds in
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_NEAR(placed[0], 1.0, 0.02);
    EXPECT_NEAR(placed[1], 2.0, 0.02);
    EXPECT_TRUE(s().findPath("Ship Ruvo/Fx 1")->activeSelf());
    // Each marker where the pirate was when it was placed; each ball splashed on its own.
    EXPECT_EQ(count("Warning"), 2u); // a ball lands some 1.25 s after its marker shows
    EXPECT_EQ(count("Splash"), 1u);
    e->runFrames(90);
    EXPECT_EQ(count("Warning"), 0u);
    EXPECT_EQ(count("Ball"), 0u);
    EXPECT_EQ(count("Splash"), 3u);
    std::vector<float> xs;
    for (GameObject* sp : named("Splash"))
        xs.push_back(sp->position().x);
    EXPECT_EQ(xs, (std::vector<float>{0, 30, 30}));
    std::vector<float> zs;
    for (GameObject* sp : named("Splash"))
        zs.push_back(sp->position().z);
    EXPECT_EQ(zs, (std::vector<float>{10, 10, 50})); // beyond the marker by 10
}

TEST_F(Hazards, ABallFallsThroughWaterWallsRocksAndTheFirstTokenOnly) {
    startSpawner();
    while (count("Ball") == 0)
        e->runFrames(1);
    GameObject* ball = named("Ball")[0];
    auto* sphere = ball->getComponent<SphereCollider>();
    Physics3D& p = s().physics3D();
    EXPECT_EQ(ball->position().y, 60);
    EXPECT_TRUE(p.collisionIgnored(*sphere, *s().findPath("Water")->getComponent<MeshCollider>()));
    EXPECT_TRUE(p.collisionIgnored(*sphere, *s().findPath("Wall")->getComponent<BoxCollider>()));
    EXPECT_TRUE(p.collisionIgnored(*sphere, *s().findPath("Rock")->getComponent<CapsuleCollider>()));
    EXPECT_TRUE(p.collisionIgnored(*sphere, *s().findPath("Token A")->getComponent<SphereCollider>()));
    EXPECT_FALSE(p.collisionIgnored(*sphere, *s().findPath("Token B")->getComponent<SphereCollider>()));
    EXPECT_EQ(ball->getComponent<CannonBallScript>()->warning.get(), named("Warning")[0]);
}

// The first token in scene order is the one a ball falls through, also while it is switched off.
TEST_F(Hazards, ABallFallsThroughTheFirstTokenEvenWhenItIsInactive) {
    s().findPath("Token A")->setActive(false);
    startSpawner();
    while (count("Ball") == 0)
        e->runFrames(1);
    auto* sphere = named("Ball")[0]->getComponent<SphereCollider>();
    Physics3D& p = s().physics3D();
    EXPECT_TRUE(p.collisionIgnored(*sphere, *s().findPath("Token A")->getComponent<SphereCollider>()));
    EXPECT_FALSE(p.collisionIgnored(*sphere, *s().findPath("Token B")->getComponent<SphereCollider>()));
}

TEST_F(Hazards, ABallSplashesOnlyOnItsOwnMarker) {
    GameObject* other = s().instantiate(tmpl("Warning"), {0, 0.3f, 0}, Quat());
    GameObject* own = s().instantiate(tmpl("Warning"), {50, 0.3f, 0}, Quat());
    Ref<GameObject> passing(&ballOn(own, {0, 0, 0}).gameObject()); // over another ball's marker
    Ref<GameObject> landing(&ballOn(own, {50, 0, 0}).gameObject());
    e->runFrames(60);
    EXPECT_TRUE(passing); // fell on through the other marker
    EXPECT_FALSE(landing);
    EXPECT_EQ(count("Splash"), 1u);
    EXPECT_TRUE(Ref<GameObject>(other));
    EXPECT_EQ(named("Splash")[0]->position().x, 50);
    e->runFrames(60);
    EXPECT_FALSE(passing); // a lost ball goes once it is deep below the water
}

TEST_F(Hazards, ABallThatHitsAMineBlowsItUpAndNeverSplashes) {
    Ref<GameObject> warning(s().instantiate(tmpl("Warning"), {0, 0.3f, 0}, Quat()));
    Ref<GameObject> mine(s().instantiate(tmpl("Mine"), {0, 0, 0}, Quat()));
    Ref<GameObject> ball(&ballOn(warning.get(), {0, 0, 0}).gameObject());
    e->runFrames(60);
    EXPECT_FALSE(ball);
    EXPECT_FALSE(warning);
    EXPECT_FALSE(mine);
    EXPECT_GE(count("Boom"), 1u);
    EXPECT_EQ(named("Boom")[0]->position().y, 2);
    EXPECT_EQ(count("Splash"), 0u);
}

// The ball meets the mine and its marker in the same frame, the mine first: no splash.
TEST_F(Hazards, AHitInTheSameFrameAsTheMarkerStillSuppressesTheSplash) {
    s().instantiate(tmpl("Mine"), {0, 0, 0}, Quat());
    GameObject* warning = s().instantiate(tmpl("Warning"), {0, 0.3f, 0}, Quat());
    auto& ball = ballOn(warning, {0, 0, 0});
    ball.gameObject().setPosition({0, 4, 0}); // inside both at the next step
    Ref<GameObject> alive(&ball.gameObject());
    e->runFrames(1);
    EXPECT_FALSE(alive);
    EXPECT_EQ(count("Boom"), 2u); // the ball's blast and the mine's own
    EXPECT_EQ(count("Splash"), 0u);
}

struct WoodCase {
    const char* by;
    bool atOnce;
};
class WoodContacts : public Hazards, public testing::WithParamInterface<WoodCase> {};

TEST_P(WoodContacts, WoodIsBrokenOrRemovedByEachKindOfContact) {
    Ref<GameObject> wood(s().instantiate(tmpl("Wood"), {0, 0, 0}, Quat()));
    Ref<GameObject> foam(wood->findChild("Visual/Foam Ring"));
    std::string by = GetParam().by;
    if (by == "Ball") {
        GameObject* w = s().instantiate(tmpl("Warning"), {0, 0.3f, 0}, Quat());
        ballOn(w, {0, 0, 0});
    } else {
        s().instantiate(tmpl(by == "Mine" ? "Mine" : "Shark"), {0, 0, 0}, Quat());
    }
    Ref<BoxCollider> box(wood->findChild("Visual/Wood Collider")->getComponent<BoxCollider>());
    int frames = 0;
    while (wood && box && frames < 60) { // until the break takes the collider
        e->runFrames(1);
        ++frames;
    }
    if (GetParam().atOnce) {
        EXPECT_FALSE(wood) << by;
        return;
    }
    ASSERT_TRUE(wood) << by;
    EXPECT_TRUE(wood->findChild("Visual")->getComponent<Animator>()->stateIs("wood_Xplosion"));
    e->runFrames(1);
    EXPECT_FALSE(foam) << by; // the foam goes with the break
    e->runFrames(68);
    EXPECT_TRUE(wood) << by;
    e->runFrames(4);
    EXPECT_FALSE(wood) << by; // 1.2 s after the break
    if (by == "Ball") {
        EXPECT_EQ(count("Splash"), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(All, WoodContacts,
                         testing::Values(WoodCase{"Ball", false}, WoodCase{"Mine", true},
                                         WoodCase{"Shark", false}),
                         [](const auto& i) { return std::string(i.param.by); });

TEST_F(Hazards, AMineNearAHidingPlaceComesToThePirate) {
    GameObject* zone = s().createObject("Hide");
    zone->setLayer(layers::Hide);
    zone->setPosition({0, -5, 0});
    auto* box = zone->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {400, 4, 400};
    startSpawner();
    pirate().setPosition({37, 0, -21}); // sailed off after the start
    e->runFrames(120);
    ASSERT_EQ(count("Mine"), 1u);
    EXPECT_EQ(named("Mine")[0]->position(), Vec3(37, 0, -21));
}

TEST_F(Hazards, MinesAndWoodAvoidTokensAndTenFailedTriesPlaceNothing) {
    // A token next to the target point: every try of either search meets it.
    GameObject* token = s().createObject("Token C");
    token->setTag("Token");
    token->addComponent<SphereCollider>()->radius = 3;
    startSpawner();
    e->runFrames(60 * 20);
    EXPECT_EQ(count("Mine"), 0u);
    EXPECT_EQ(count("Wood"), 0u);
    // With the token gone the next turn places a mine, and a wood 2 s later.
    s().remove(token);
    int frames = 0;
    while (count("Mine") == 0 && frames < 60 * 8) {
        e->runFrames(1);
        ++frames;
    }
    ASSERT_EQ(count("Mine"), 1u);
    Vec3 m = named("Mine")[0]->position();
    EXPECT_LE(std::abs(m.x), 10);
    EXPECT_LE(std::abs(m.z), 10);
    // The wood needs more room than the mine leaves, so the pirate sails off first.
    spawner().clickManager->clickPosition = {100, 0, 100};
    e->runFrames(60 * 10);
    ASSERT_EQ(count("Wood"), 1u);
    EXPECT_LE(std::abs(named("Wood")[0]->position().x - 100), 10);
}
} // namespace
