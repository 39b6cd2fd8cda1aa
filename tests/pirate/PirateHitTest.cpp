// The pirate's contacts on a small water scene: the wood stun, every way to die, the death
// picture's flight and the end menu's final time. Hazards are small stand-ins with the shapes and
// tags the pirate recognises, parked out of reach and moved onto the pirate to hit it.
#include "app/Game.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Device.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Text.h"
#include "pirate/Click_Position_Manager.h"
#include "pirate/Pirate.h"
#include "pirate/Show_EndGame.h"
#include "pirate/Timer.h"
#include "shell/CanvasCamera.h"
#include "support/GameScene.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
// Builds a tiny sea in a temporary content folder, drives the real engine through it frame by
// frame and checks what one contact does to the pirate. The scene text names each object by path,
// and the tests look objects up by those paths again after every step, so an object that was
// removed shows as null. A hazard begins inactive, is moved onto the body and switched on, and one
// frame of physics delivers the contact. Stun tests then follow the clock until steering returns;
// death tests follow the overlay animation, whose event opens the end menu that copies the stopped
// timer.
const char* kScene = R"({ "objects": [
  { "name": "Main Camera", "tag": "MainCamera", "position": [0, 200, 0], "rotation": [90, 0, 0],
    "components": [ { "type": "Camera", "fieldOfView": 60 } ],
    "children": [
      { "name": "Sounds", "components": [ { "type": "AudioSource" },
                                          { "type": "DeathSounds", "cannonHit": "boom", "sharkHit": "bite" } ] },
      { "name": "Overlay", "components": [ { "type": "Canvas", "referenceResolution": [1920, 1080] }, { "type": "RectTransform" },
                                           { "type": "Animator", "controller": "overlay" }, { "type": "CanvasCamera" },
                                           { "type": "Show_EndGame", "finishMenu": "Canvas/End", "pirata": "Main Camera/Overlay/Picture" } ],
        "children": [ { "name": "Picture", "position": [4.4, 25.6, 0], "components": [ { "type": "RectTransform" } ] } ] } ] },
  { "name": "Water", "tag": "Game Zone",
    "components": [ { "type": "MeshCollider", "vertices": [[-300, 0, -300], [300, 0, -300], [300, 0, 300], [-300, 0, 300]],
                      "indices": [0, 2, 1, 0, 3, 2] } ] },
  { "name": "Pirate", "children": [
    { "name": "Outer", "components": [ { "type": "Animator", "controller": "pirate_outer" } ], "children": [
      { "name": "Body", "layer": 14, "components": [
          { "type": "Animator", "controller": "pirate_body" },
          { "type": "CapsuleCollider", "radius": 2, "height": 4, "center": [0, 3, 0] },
          { "type": "Pirate", "Explosion": { "template": "Boom" }, "manager": "Click_Detector", "clickManager": "Click_Detector",
            "stars": "Pirate/Outer/Body/Stars", "pirata": "Main Camera/Overlay/Picture", "timer": "Canvas/Timer",
            "deathSounds": "Main Camera/Sounds", "canvasRect": "Main Camera/Overlay" } ],
        "children": [ { "name": "Stars", "active": false } ] } ] },
    { "name": "Wake", "active": false } ] },
  { "name": "Click_Detector", "components": [ { "type": "Click_Position_Manager", "pirate": "Pirate",
      "click": null, "waterBreakers": ["Pirate/Wake"], "cam": "Main Camera" } ] },
  { "name": "Ball", "tag": "Obj Cannon", "active": false, "components": [ { "type": "SphereCollider", "radius": 1 } ] },
  { "name": "Shark", "tag": "Obj Shark", "active": false, "components": [ { "type": "SphereCollider", "radius": 1 } ] },
  { "name": "Mine", "active": false, "children": [ { "name": "Float", "children": [
    { "name": "Shell", "tag": "Obj Mine", "components": [ { "type": "SphereCollider", "radius": 1 } ] } ] } ] },
  { "name": "Wood", "active": false, "children": [ { "name": "Pieces", "components": [ { "type": "Animator", "controller": "wood" } ],
    "children": [
      { "name": "Plank", "tag": "Obj Wood", "components": [ { "type": "BoxCollider", "size": [2, 2, 2] },
                                                            { "type": "AudioSource", "clip": "boom" } ] },
      { "name": "Foam A" }, { "name": "Foam B" } ] } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Timer", "components": [ { "type": "RectTransform" }, { "type": "Text", "text": "0000" }, { "type": "Timer" } ] },
    { "name": "End", "active": false, "children": [
      { "name": "Time", "components": [ { "type": "RectTransform" }, { "type": "Text", "text": "----" },
                                        { "type": "PanelPoints", "points": "Canvas/Timer" } ] } ] } ] }
] })";

// The tone lasts 0.3 seconds, so a check that it is playing has to come within that time of the
// contact; the tests make it right after the contact's frame.
const char* kSound = R"({ "parts": [ { "wave": "sine", "duration": 0.3, "frequency": 200 } ] })";

struct PirateHits : GameScene {
    void SetUp() override {
        copyFromGame("animations");
        writeScene("Sea", kScene);
        writeTemplate("Boom", R"({ "name": "Boom" })");
        dir.write("sounds/boom.json", kSound);
        dir.write("sounds/bite.json", kSound);
        dir.write(
            "animations/wood.json",
            R"({ "default": "Float", "states": { "Float": { "duration": 1, "loop": true }, "wood_Xplosion": { "duration": 1 } } })");
        // The death animation shows the end menu when it ends, as in the game.
        dir.write("animations/overlay.json",
                  R"({ "default": "Hidden", "states": { "Hidden": { "duration": 1, "loop": true },
                   "Vuzivirir_Death": { "duration": 1, "events": [ { "t": 1, "op": "showMenu" } ] } } })");
        startEngine();
        openScene("Sea");
    }
    void TearDown() override { EXPECT_TRUE(problems.empty()) << problems[0]; }

    GameObject* at(const char* path) { return e->scene().findPath(path); }
    Click_Position_Manager& steering() {
        return *at("Click_Detector")->getComponent<Click_Position_Manager>();
    }
    int vibrations() { return e->device().vibrationCount(); }
    AudioSource& deathSource() { return *at("Main Camera/Sounds")->getComponent<AudioSource>(); }
    // Puts a parked hazard where the pirate's body is; the next frame's physics finds the contact.
    void hitWith(const char* hazard) {
        GameObject* h = at(hazard);
        h->setPosition(at("Pirate")->position() + Vec3{0, 3, 0});
        h->setActive(true);
        e->runFrames(1);
    }
    void tapAt(Vec3 world) {
        Vec3 s = Camera::main(e->scene())->worldToScreenPoint(world);
        e->input().pointerDown({s.x, s.y});
        e->runFrames(1);
        e->input().pointerUp({s.x, s.y});
    }
};

TEST_F(PirateHits, WoodStunsWithoutResumingTheOldCourse) {
    tapAt({0, 0, 150});
    e->runFrames(20);
    ASSERT_TRUE(steering().movePirate);
    hitWith("Wood");
    Vec3 stoppedAt = at("Pirate")->position();

    EXPECT_FALSE(steering().movePirate);
    EXPECT_FALSE(steering().enabled());
    EXPECT_TRUE(at("Pirate/Outer/Body/Stars")->activeSelf());
    EXPECT_TRUE(at("Main Camera/Overlay")->getComponent<CanvasCamera>()->shake);
    EXPECT_TRUE(at("Pirate/Outer/Body")->getComponent<Animator>()->stateIs("ESP-stunt"));
    EXPECT_TRUE(at("Wood/Pieces")->getComponent<Animator>()->stateIs("wood_Xplosion"));
    EXPECT_TRUE(at("Wood/Pieces/Plank")->getComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(vibrations(), 1);
    EXPECT_EQ(at("Wood/Pieces/Plank")->getComponent<BoxCollider>(), nullptr); // cannot be touched again
    EXPECT_EQ(at("Wood/Pieces")->childCount(), 1u);                           // the foam is gone

    // Taps during the stun are ignored.
    tapAt({50, 0, 0});
    e->runSeconds(1.0);
    EXPECT_NE(at("Wood"), nullptr);
    e->runSeconds(0.25);
    EXPECT_EQ(at("Wood"), nullptr); // the whole wood goes 1.2 s after the contact
    EXPECT_TRUE(at("Pirate/Outer/Body/Stars")->activeSelf());
    e->runSeconds(0.25);
    EXPECT_FALSE(at("Pirate/Outer/Body/Stars")->activeSelf());
    EXPECT_TRUE(steering().enabled());
    EXPECT_TRUE(at("Pirate/Outer/Body")->getComponent<Animator>()->stateIs("ESP-IDLE"));
    e->runSeconds(1.0);
    EXPECT_FALSE(steering().movePirate);
    EXPECT_NEAR(Vec3::distance(at("Pirate")->position(), stoppedAt), 0, 1e-4);
    EXPECT_NE(at("Pirate"), nullptr); // a stun is not a death

    tapAt({0, 0, -50}); // and the next tap sails again
    EXPECT_TRUE(steering().movePirate);
}

struct DeathCase {
    const char* hazard;
    const char* clip;      // the death clip heard, or "" for none
    bool hazardRemains;    // the shark swims on
    int vibrationDisabled; // -1: the key is absent
};

class PirateDeaths : public PirateHits, public testing::WithParamInterface<DeathCase> {};

TEST_P(PirateDeaths, EndTheGameWithItsSoundVibrationAndTheFinalTime) {
    const DeathCase& c = GetParam();
    if (c.vibrationDisabled >= 0) e->prefs().setInt("VibrationDisabled", c.vibrationDisabled);
    e->runSeconds(2.6); // the timer shows "0003"
    int before = vibrations();
    hitWith(c.hazard);
    const std::string last = at("Canvas/Timer")->getComponent<Text>()->text;
    EXPECT_EQ(last, "0003");

    EXPECT_EQ(vibrations() - before, c.vibrationDisabled > 0 ? 0 : 1);
    if (*c.clip) {
        EXPECT_TRUE(deathSource().isPlaying());
        ASSERT_TRUE(deathSource().clip);
        EXPECT_EQ(deathSource().clip->name(), c.clip);
    } else {
        EXPECT_FALSE(deathSource().isPlaying());
    }
    bool explodes = std::string(c.hazard) != "Shark";
    size_t booms = 0;
    for (auto& r : e->scene().roots())
        booms += r->name() == "Boom";
    EXPECT_EQ(booms, explodes ? 1u : 0u);
    EXPECT_EQ(at(c.hazard) != nullptr, c.hazardRemains);
    EXPECT_EQ(at("Pirate"), nullptr);
    EXPECT_EQ(at("Click_Detector"), nullptr);
    EXPECT_TRUE(at("Main Camera/Overlay")->getComponent<Animator>()->stateIs("Vuzivirir_Death"));
    EXPECT_FALSE(at("Canvas/End")->activeSelf());

    // The death animation ends, the menu shows and takes the time the timer stopped at.
    e->runSeconds(1.1);
    ASSERT_TRUE(at("Canvas/End")->activeSelf());
    EXPECT_EQ(at("Canvas/Timer")->getComponent<Text>()->text, last);
    EXPECT_EQ(at("Canvas/End/Time")->getComponent<Text>()->text, last);
    e->runSeconds(5);
    EXPECT_EQ(at("Canvas/End/Time")->getComponent<Text>()->text, last);
}

INSTANTIATE_TEST_SUITE_P(
    Hazards, PirateDeaths,
    testing::Values(DeathCase{"Ball", "boom", false, -1}, DeathCase{"Mine", "", false, 0},
                    DeathCase{"Shark", "bite", true, -1}, DeathCase{"Ball", "boom", false, 1},
                    DeathCase{"Mine", "", false, 1}, DeathCase{"Shark", "bite", true, 1}),
    [](const testing::TestParamInfo<DeathCase>& i) {
        return std::string(i.param.hazard) + (i.param.vibrationDisabled > 0 ? "Silent" : "Vibrating");
    });

TEST_F(PirateHits, TheDeathPictureFliesFromThePiratesScreenPlaceToTheCentre) {
    // Straight below the camera: the picture starts at the overlay's centre and covers the
    // 25.98 units at 1300 a second in two frames, the contact's own frame being the first.
    hitWith("Ball");
    GameObject* picture = at("Main Camera/Overlay/Picture");
    Vec3 centre = at("Main Camera/Overlay")->getComponent<Show_EndGame>()->pirateCenter;
    // One frame covers 1300 / 60 = 21.67 units, leaving 25.98 - 21.67 = 4.31. The 25.98 is the
    // length of (4.4, 25.6), the place the scene gives the picture.
    EXPECT_NEAR(Vec3::distance(picture->localPosition(), centre), 25.98f - 1300.0f / 60, 0.05f);
    e->runFrames(1);
    // The remaining 4.31 is less than a full step, so the flight has to end exactly on the centre
    // without overshooting; hence the comparison without a tolerance.
    EXPECT_EQ(picture->localPosition(), centre);
}

TEST_F(PirateHits, TheWaterAndAMissingExplosionLeaveThePirateAlone) {
    // With no explosion to spawn, the ball and mine rules must do nothing at all: no removal, no
    // vibration and no stopped timer.
    at("Pirate/Outer/Body")->getComponent<Pirate>()->Explosion.reset();
    hitWith("Ball");
    hitWith("Mine");
    EXPECT_NE(at("Pirate"), nullptr);
    EXPECT_NE(at("Ball"), nullptr);
    EXPECT_EQ(vibrations(), 0);
    EXPECT_TRUE(at("Canvas/Timer")->getComponent<Timer>()->enabled());
}

TEST_F(PirateHits, ATagWithTwoWordsAppliesBothRules) {
    at("Shark")->setTag("Obj Wood Shark");
    hitWith("Shark");
    EXPECT_TRUE(deathSource().isPlaying());                       // the shark rule
    EXPECT_EQ(at("Shark")->getComponent<BoxCollider>(), nullptr); // nothing for the wood rule to take
    EXPECT_EQ(at("Pirate"), nullptr);
    EXPECT_EQ(vibrations(), 2); // once for the stun, once for the death
}
} // namespace
