// Tokens and the big wave on a small water scene with the real templates: when the spawner
// places tokens and where, the pick-up (the pull, the taps it swallows, the shield, the flash,
// the shake and the vibration switch) and what the wave does to a warning marker and a shark.
#include "app/Game.h"
#include "engine/core/Random.h"
#include "engine/internal/SceneFiles.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Device.h"
#include "engine/platform/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/Camera.h"
#include "pirate/BigWaveScript.h"
#include "pirate/Click_Position_Manager.h"
#include "pirate/SharkInstatiation.h"
#include "pirate/SpawnObjects.h"
#include "pirate/TokenScipt.h"
#include "shell/CanvasCamera.h"
#include "support/GameScene.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
// The camera looks straight down on the middle of the water; its second child is the screen
// overlay, whose fifth child is the flash. The pirate's root has its wake and a foam ring after
// its first child. A shark waits off to the right behind its gate; a stand-in ball is parked.
const char* kScene = R"({ "objects": [
  { "name": "Main Camera", "tag": "MainCamera", "position": [0, 200, 0], "rotation": [90, 0, 0],
    "components": [ { "type": "Camera", "fieldOfView": 60 } ],
    "children": [ { "name": "Sounds" },
      { "name": "Overlay", "components": [ { "type": "Canvas" }, { "type": "CanvasCamera" } ], "children": [
        { "name": "A" }, { "name": "B" }, { "name": "C" }, { "name": "D" },
        { "name": "Flash", "active": false }, { "name": "Sign", "active": false } ] } ] },
  { "name": "Water", "tag": "Game Zone",
    "components": [ { "type": "MeshCollider", "vertices": [[-300, 0, -300], [300, 0, -300], [300, 0, 300], [-300, 0, 300]],
                      "indices": [0, 2, 1, 0, 3, 2] } ] },
  { "name": "Pirate", "position": [60, 0, -60], "children": [
    { "name": "Outer", "components": [ { "type": "Animator", "controller": "pirate_outer" } ], "children": [
      { "name": "Body", "layer": 14, "components": [
          { "type": "Animator", "controller": "pirate_body" },
          { "type": "CapsuleCollider", "radius": 4, "height": 10, "center": [0, 4, 0] },
          { "type": "Pirate", "Explosion": { "template": "Explosion" }, "manager": "Click_Detector",
            "clickManager": "Click_Detector" } ] } ] },
    { "name": "Wake", "active": false },
    { "name": "Foam Ring" } ] },
  { "name": "Click_Detector", "components": [ { "type": "Click_Position_Manager", "pirate": "Pirate",
      "waterBreakers": ["Pirate/Wake"], "cam": "Main Camera" } ] },
  { "name": "Ball", "tag": "Obj Cannon", "active": false, "position": [0, 4, 0],
    "components": [ { "type": "SphereCollider", "radius": 2 } ] },
  { "name": "Gate", "children": [
    { "name": "Leaf A", "children": [ { "name": "Hinge", "components": [ { "type": "Animator", "controller": "shark_door" } ] } ] },
    { "name": "Leaf B", "children": [ { "name": "Hinge", "components": [ { "type": "Animator", "controller": "shark_door" } ] } ] } ] },
  { "name": "Shark", "active": false, "position": [60, 0, 40],
    "components": [ { "type": "SharkInstatiation", "point": "Far", "signRef": "Main Camera/Overlay/Sign",
                      "door1": "Gate/Leaf A", "door2": "Gate/Leaf B" } ],
    "children": [ { "name": "Shark Body", "tag": "Shark", "components": [ { "type": "BoxCollider", "size": [10, 4, 4] } ] } ] },
  { "name": "Far", "position": [600, 0, 40] },
  { "name": "Hazards", "components": [ { "type": "SpawnObjects", "enabled": false, "positionObj": "Click_Detector",
      "token": { "template": "Lying Token" } } ] }
] })";

// A token with nothing of its own: it lies until something takes it.
const char* kLyingToken = R"({ "name": "Lying Token", "tag": "Token", "position": [0, 4, 0],
  "components": [ { "type": "SphereCollider", "radius": 6 } ] })";

struct Tokens : GameScene {
    void SetUp() override {
        copyFromGame();
        writeScene("Tokens", kScene);
        writeTemplate("Lying Token", kLyingToken);
        startEngine();
        load();
    }
    void load() {
        ASSERT_TRUE(e->scenes().loadNow("Tokens"));
        e->prefs().setFloat("sharkVelocity", 80);
        e->runFrames(1);
    }
    GameObject& obj(const char* path) { return *s().findPath(path); }
    GameObject& pirate() { return obj("Pirate"); }
    Click_Position_Manager& steering() {
        return *obj("Click_Detector").getComponent<Click_Position_Manager>();
    }
    SpawnObjects& spawner() { return *obj("Hazards").getComponent<SpawnObjects>(); }
    std::vector<GameObject*> named(std::string_view name) {
        std::vector<GameObject*> out;
        for (auto& r : s().roots())
            if (r->name() == name) out.push_back(r.get());
        return out;
    }
    size_t count(std::string_view name) { return named(name).size(); }

    // A real token at the middle of the water, and the pirate sailing into it from the right,
    // facing away from where the pull will turn it. Returns once the pirate has touched it.
    TokenScipt& pickUp() {
        GameObject* t = s().instantiate(tmpl("Token"), {0, 4, 0}, Quat());
        pirate().setPosition({30, 0, 0});
        pirate().setRotation(Quat::lookRotation({-1, 0, 0}));
        e->runFrames(2); // the token's start-up
        pirate().setPosition({9, 0, 0});
        e->runFrames(1);
        return *t->getComponent<TokenScipt>();
    }
    // A tap on the water at a world point, as a player's finger.
    void tapAt(Vec3 world) {
        Vec3 p = Camera::main(s())->worldToScreenPoint(world);
        e->input().pointerDown({p.x, p.y}, 0);
        e->runFrames(1);
        e->input().pointerUp({p.x, p.y}, 0);
    }
};

TEST_F(Tokens, ThePickUpPullsThePirateOntoTheToken) {
    TokenScipt& token = pickUp();
    EXPECT_TRUE(token.goToToken);
    EXPECT_EQ(token.pirate.get(), &pirate());
    EXPECT_EQ(token.pirateRoot.get(), &pirate());
    EXPECT_EQ(token.pirateChild.get(), &obj("Pirate/Outer/Body"));
    EXPECT_EQ(token.tokenPos, Vec3(0, 0, 0));
    EXPECT_TRUE(obj("Pirate/Outer/Body").getComponent<Animator>()->stateIs("ESP-hit"));
    EXPECT_FALSE(steering().enabled());
    EXPECT_FALSE(obj("Pirate/Foam Ring").activeSelf());
    EXPECT_EQ(token.gameObject().child(0)->getComponent<SpriteRenderer>()->color, Color::white());
    EXPECT_EQ(count("TokenUse"), 1u);
    // The pull began in the same frame: 50 units and 300 degrees a second, from the far side.
    Vec3 facing = token.rotateDirectionPirate * Vec3::forward();
    EXPECT_NEAR(facing.x, 1, 1e-4); // it ends facing away from the token, as the steering does
    auto gap = [&] { return Quat::angle(pirate().rotation(), token.rotateDirectionPirate); };
    EXPECT_NEAR(pirate().position().x, 9 - 50.0f / 60, 1e-3);
    EXPECT_NEAR(gap(), 180 - 300.0f / 60, 0.01);
    e->runFrames(6);
    EXPECT_NEAR(pirate().position().x, 9 - 7 * 50.0f / 60, 1e-3);
    EXPECT_NEAR(gap(), 180 - 7 * 300.0f / 60, 0.01);
    // On the token the pull ends (and the turn with it).
    e->runFrames(5);
    EXPECT_EQ(pirate().position(), Vec3(0, 0, 0));
    e->runFrames(1);
    EXPECT_FALSE(token.goToToken);
    float turned = gap();
    e->runFrames(5);
    EXPECT_EQ(gap(), turned);
}

// The 0.7 seconds without steering, the wave and its flash and shake, the 1.6 seconds without
// hits, and what goes when.
TEST_F(Tokens, AfterThePickUpTapsWaitAndNothingHitsThePirate) {
    Ref<GameObject> token(&pickUp().gameObject());
    int vibrations = e->device().vibrationCount();
    // Taps are swallowed while the pirate is pulled.
    e->runSeconds(0.5);
    tapAt({40, 0, 0});
    EXPECT_FALSE(steering().movePirate);
    EXPECT_EQ(count("BigWave"), 0u);
    e->runSeconds(0.2);
    // The wave rises from the token with its splash (the wave is heard, not the splash) and the
    // flash; the shake and the vibration follow a tenth of a second later.
    ASSERT_EQ(count("BigWave"), 1u);
    EXPECT_EQ(named("BigWave")[0]->position(), Vec3(0, 4, 0));
    ASSERT_EQ(count("TokenSplash"), 1u);
    EXPECT_EQ(named("TokenSplash")[0]->position(), Vec3(0, 26, 0));
    EXPECT_FALSE(named("TokenSplash")[0]->getComponent<AudioSource>()->enabled());
    EXPECT_TRUE(obj("Main Camera/Overlay/Flash").activeSelf());
    EXPECT_TRUE(steering().enabled());
    EXPECT_FALSE(obj("Main Camera/Overlay").getComponent<CanvasCamera>()->shake);
    tapAt({40, 0, 0});
    EXPECT_TRUE(steering().movePirate);
    EXPECT_NEAR(steering().clickPosition.x, 40, 0.01);
    e->runSeconds(0.1);
    EXPECT_TRUE(obj("Main Camera/Overlay").getComponent<CanvasCamera>()->shake);
    EXPECT_EQ(e->device().vibrationCount(), vibrations + 1);
    EXPECT_FALSE(token->getComponent<SphereCollider>()->enabled());
    EXPECT_FALSE(token->child(0)->getComponent<SpriteRenderer>()->enabled());
    EXPECT_TRUE(obj("Pirate/Foam Ring").activeSelf());
    // Until 1.6 seconds after the touch a ball over the pirate does nothing.
    GameObject& ball = obj("Ball");
    e->runSeconds(0.65);
    ball.setPosition(pirate().position() + Vec3{0, 4, 0});
    ball.setActive(true);
    e->runFrames(3);
    ASSERT_TRUE(s().findPath("Pirate")) << "hit while shielded";
    ball.setActive(false);
    e->runSeconds(0.1);
    EXPECT_FALSE(token); // gone with the end of the shield
    EXPECT_TRUE(obj("Pirate/Outer/Body").getComponent<CapsuleCollider>()->enabled());
    ball.setPosition(pirate().position() + Vec3{0, 4, 0});
    ball.setActive(true);
    e->runFrames(2);
    EXPECT_EQ(s().findPath("Pirate"), nullptr); // from then on it can be hit
    EXPECT_EQ(count("TokenUse"), 1u);
    e->runSeconds(0.5);
    EXPECT_EQ(count("TokenUse"), 0u); // the pick-up effect goes after 2 s
}

TEST_F(Tokens, TheWaveVibratesOnlyWhenVibrationIsOn) {
    for (int disabled : {-1, 0, 1}) {
        load();
        if (disabled >= 0) e->prefs().setInt("VibrationDisabled", disabled);
        int before = e->device().vibrationCount();
        pickUp();
        e->runSeconds(1);
        EXPECT_EQ(e->device().vibrationCount() - before, disabled == 1 ? 0 : 1) << disabled;
        EXPECT_TRUE(obj("Main Camera/Overlay").getComponent<CanvasCamera>()->shake) << disabled;
        EXPECT_TRUE(obj("Main Camera/Overlay/Flash").activeSelf()) << disabled;
    }
}

TEST_F(Tokens, AnUntouchedTokenStartsItsOwnAnimationAfterFiveSeconds) {
    Ref<GameObject> token(s().instantiate(tmpl("Token"), {-50, 4, 50}, Quat()));
    Animator& own = *token->getComponent<Animator>();
    e->runSeconds(4.95);
    EXPECT_FALSE(own.enabled());
    e->runSeconds(0.1);
    EXPECT_TRUE(own.enabled());
    e->runSeconds(20);
    EXPECT_FALSE(token); // it blinked and went
    // A contact with anything but the pirate leaves a token alone.
    Ref<GameObject> other(s().instantiate(tmpl("Token"), {0, 4, 0}, Quat()));
    obj("Ball").setActive(true);
    e->runFrames(3);
    EXPECT_FALSE(other->getComponent<TokenScipt>()->goToToken);
    EXPECT_TRUE(steering().enabled());
}

// Tokens come at 15 seconds and every 40 after, whether or not the last one was taken, on the
// water at the template's height and without a turn.
TEST_F(Tokens, TokensComeAtFifteenSecondsAndEveryFortyAfter) {
    spawner().startRoutine(spawner().tokenAgain(spawner().token));
    std::vector<double> placed;
    for (int frame = 1; frame <= 100 * 60; ++frame) {
        size_t before = count("Lying Token");
        e->runFrames(1);
        if (count("Lying Token") > before) placed.push_back(frame / 60.0);
    }
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_NEAR(placed[0], 15, 0.02);
    EXPECT_NEAR(placed[1], 55, 0.02);
    EXPECT_NEAR(placed[2], 95, 0.02);
    for (GameObject* t : named("Lying Token")) {
        Vec3 at = t->position();
        EXPECT_GE(at.x, -85);
        EXPECT_LE(at.x, 81);
        EXPECT_GE(at.z, -4);
        EXPECT_LE(at.z, 169);
        EXPECT_EQ(at.y, 4);
        EXPECT_EQ(t->rotation(), Quat());
    }
}

// A hazard or the pirate's body anywhere a token could go rejects every try, and ten rejected
// tries place nothing; another token is no reason to look elsewhere.
TEST_F(Tokens, TheSearchAvoidsHazardsAndThePirateButNotOtherTokens) {
    struct Case {
        const char* tag;
        int layer;
        bool placed;
    };
    for (Case c : {Case{"Obj Mine", 0, false}, Case{"Untagged", 14, false}, Case{"Token", 0, true}}) {
        load();
        // Over every spot a token may take, clear of the pirate.
        Ref<GameObject> cover(s().createObject("Cover"));
        cover->setTag(c.tag);
        cover->setLayer(c.layer);
        cover->setPosition({0, 0, 82});
        cover->addComponent<BoxCollider>()->size = {200, 4, 210};
        spawner().startRoutine(spawner().tokenAgain(spawner().token));
        e->runSeconds(16);
        EXPECT_EQ(count("Lying Token"), c.placed ? 1u : 0u) << c.tag;
        if (c.placed) continue;
        // The next try comes 40 seconds after the one that found no place.
        ASSERT_TRUE(cover);
        s().remove(cover.get());
        e->runSeconds(38.9);
        EXPECT_EQ(count("Lying Token"), 0u) << c.tag;
        e->runSeconds(0.2);
        EXPECT_EQ(count("Lying Token"), 1u) << c.tag;
    }
}

// The wave washes a warning marker away, and sends a shark back behind its shut gate with a big
// splash where it was; mines, wood and a ball that comes down in it go their own ways.
TEST_F(Tokens, TheWaveClearsTheWaterAndSendsASharkBack) {
    Ref<GameObject> warning(s().instantiate(tmpl("Warning"), {-40, 0.3f, 30}, Quat()));
    Ref<GameObject> mine(s().instantiate(tmpl("Mine"), {-30, 0, -30}, Quat()));
    Ref<GameObject> wood(s().instantiate(tmpl("Wood"), {30, 0, -30}, Quat()));
    Ref<GameObject> ball(s().instantiate(tmpl("CannonBall"), {0, 12, -40}, Quat())); // its marker is gone
    GameObject& shark = obj("Shark");
    shark.setActive(true);
    e->runSeconds(4.2); // out of its warning, on its way
    SharkInstatiation& swim = *shark.getComponent<SharkInstatiation>();
    ASSERT_TRUE(swim.go);
    EXPECT_TRUE(obj("Main Camera/Overlay/Sign").activeSelf());
    s().instantiate(tmpl("BigWave"), {0, 4, 0}, Quat());
    Vec3 at;
    for (int f = 0; f < 120 && shark.activeSelf(); ++f) {
        at = shark.position();
        e->runFrames(1);
    }
    EXPECT_FALSE(warning);
    EXPECT_FALSE(mine);
    EXPECT_FALSE(ball);
    ASSERT_TRUE(wood); // a wood breaks and sinks a moment later
    EXPECT_TRUE(wood->findChild("Visual")->getComponent<Animator>()->stateIs("wood_Xplosion"));
    ASSERT_FALSE(shark.activeSelf()) << "the wave never caught it";
    EXPECT_EQ(shark.position(), Vec3(60, 0, 40));
    EXPECT_FALSE(swim.go);
    EXPECT_FALSE(obj("Main Camera/Overlay/Sign").activeSelf());
    for (const char* leaf : {"Gate/Leaf A/Hinge", "Gate/Leaf B/Hinge"})
        EXPECT_TRUE(obj(leaf).getComponent<Animator>()->stateIs("Shark Door Close")) << leaf;
    ASSERT_EQ(count("BigSplash"), 1u);
    Vec3 splash = named("BigSplash")[0]->position();
    EXPECT_NEAR(splash.x, at.x, 2); // where the wave met it
    EXPECT_EQ(splash.z, 40);
    EXPECT_EQ(splash.y, tmpl("BigSplash").localPosition().y);
    auto* wave = named("BigWave")[0]->getComponent<BigWaveScript>();
    EXPECT_EQ(wave->bigSplashPos, splash);
    e->runSeconds(2);
    EXPECT_EQ(count("BigWave"), 0u); // it removes itself
    EXPECT_FALSE(wood);
}
} // namespace
