#pragma once
// A small duel sky for the duel's behaviour tests: the sky panel with its (idle) mob schedule,
// Ruvo on the left and Tasi on the right (body, cannon with its fire point, the two hit effects,
// child 3), a power-up bubble and a cloud parked out of the way, two fire buttons driven by the
// keys "a" and "l", and a points panel and win screen. World units throughout; the shot template,
// the three mobs and the explosions are small stand-ins with the shapes and names of the game's.
#include "app/Game.h"
#include "engine/core/Log.h"
#include "engine/internal/SceneFiles.h"
#include "engine/internal/Trace.h"
#include "engine/media/Animator.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace duelfixture {
// The @...@ marks make this a pattern and not yet valid JSON; each follows a finished element, so
// an empty string simply closes the gap. Components refer to objects by full path, so renaming or
// moving an object means changing those paths too. Child positions add up: Ruvo's fire point is at
// x = -20 + 3 + 2 = -15 and Tasi's at 20 - 3 - 2 = 15, so shots start 30 units apart. Ruvo's
// cannon collider ends at x = -16, which leaves a shot of radius 0.5 at the fire point half a unit
// clear of it.
inline const char* kSky = R"({ "objects": [
  { "name": "GamePanel",
    "components": [ { "type": "Instance_Mobs", "enabled": false,
                      "npc": [ { "template": "Witch" }, { "template": "Pirate" }, { "template": "Robot" } ] } ],
    "children": [
      { "name": "Ruvo", "position": [-20, 0, 0], "components": [ { "type": "Animator", "controller": "flight" } ], "children": [
        { "name": "Ruvo_Copter",
          "components": [ { "type": "Animator", "controller": "hero" },
                          { "type": "Rigidbody2D", "gravityScale": 0, "freezePositionX": true, "freezePositionY": true, "freezeRotation": true },
                          { "type": "PolygonCollider2D", "points": [[-2, -1], [2, -1], [2, 1], [-2, 1]] },
                          { "type": "Win_Script", "winScreen": "Canvas/Win Screen" }@RUVO@ ],
          "children": [
            { "name": "Ruvo_Cannon", "position": [3, 0, 0],
              "components": [ { "type": "PolygonCollider2D", "points": [[0, -0.3], [1, -0.3], [1, 0.3], [0, 0.3]] },
                              { "type": "Animator", "controller": "cannon" },
                              { "type": "Bullet_Instance", "bullet": { "template": "Shot" },
                                "firePoint": "GamePanel/Ruvo/Ruvo_Copter/Ruvo_Cannon/Fire Point",
                                "gamePanel": "GamePanel", "bulletShot": "pop", "missileShot": "whoosh" } ],
              "children": [ { "name": "Fire Point", "position": [2, 0, 0], "components": [ { "type": "AudioSource" } ] } ] },
            { "name": "Spark", "active": false },
            { "name": "Blast", "active": false },
            { "name": "Aim" }@RUVOKIDS@ ] } ] },
      { "name": "Tasi", "position": [20, 0, 0], "components": [ { "type": "Animator", "controller": "flight" } ], "children": [
        { "name": "Tasi_Copter",
          "components": [ { "type": "Animator", "controller": "hero" },
                          { "type": "Rigidbody2D", "gravityScale": 0, "freezePositionX": true, "freezePositionY": true, "freezeRotation": true },
                          { "type": "PolygonCollider2D", "points": [[-2, -1], [2, -1], [2, 1], [-2, 1]] }@TASI@ ],
          "children": [
            { "name": "Tasi_Cannon", "position": [-3, 0, 0],
              "components": [ { "type": "PolygonCollider2D", "points": [[-1, -0.3], [0, -0.3], [0, 0.3], [-1, 0.3]] },
                              { "type": "Animator", "controller": "cannon" },
                              { "type": "Bullet_Instance", "bullet": { "template": "Shot" },
                                "firePoint": "GamePanel/Tasi/Tasi_Copter/Tasi_Cannon/Fire Point",
                                "gamePanel": "GamePanel", "bulletShot": "pop", "missileShot": "whoosh" } ],
              "children": [ { "name": "Fire Point", "position": [-2, 0, 0], "components": [ { "type": "AudioSource" } ] } ] },
            { "name": "Spark", "active": false },
            { "name": "Blast", "active": false },
            { "name": "Aim" }@TASIKIDS@ ] } ] },
      { "name": "PowerUps", "position": [0, 30, 0], "children": [
        { "name": "Bubble", "components": [ { "type": "CircleCollider2D", "isTrigger": true, "radius": 1 } ] } ] },
      { "name": "Cloud", "position": [0, -30, 0], "components": [ { "type": "CircleCollider2D", "radius": 1 } ] }@SKY@ ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Fire Ruvo", "position": [-700, -350, 0],
      "components": [ { "type": "RectTransform", "sizeDelta": [200, 200] }, { "type": "Image" },
                      { "type": "AudioSource", "clip": "aim", "loop": true },
                      { "type": "Animator", "controller": "fire_button" },
                      { "type": "Button", "action": "fire_left",
                        "onPress": [ { "target": "Canvas/Fire Ruvo", "op": "onPress" } ],
                        "onRelease": [ { "target": "Canvas/Fire Ruvo", "op": "onRelease" } ] },
                      { "type": "Shot_Action", "player": "GamePanel/Ruvo", "playerCannon": "GamePanel/Ruvo/Ruvo_Copter/Ruvo_Cannon",
                        "buttonReloading": "Canvas/Fire Ruvo/Reload" } ],
      "children": [ { "name": "Reload", "active": false,
                      "components": [ { "type": "RectTransform" }, { "type": "Image", "raycastTarget": false },
                                      { "type": "finish_Reloading", "button": "Canvas/Fire Ruvo" } ] } ] },
    { "name": "Fire Tasi", "position": [700, -350, 0],
      "components": [ { "type": "RectTransform", "sizeDelta": [200, 200] }, { "type": "Image" },
                      { "type": "AudioSource", "clip": "aim", "loop": true },
                      { "type": "Animator", "controller": "fire_button" },
                      { "type": "Button", "action": "fire_right",
                        "onPress": [ { "target": "Canvas/Fire Tasi", "op": "onPress" } ],
                        "onRelease": [ { "target": "Canvas/Fire Tasi", "op": "onRelease" } ] },
                      { "type": "Shot_Action", "player": "GamePanel/Tasi", "playerCannon": "GamePanel/Tasi/Tasi_Copter/Tasi_Cannon",
                        "buttonReloading": "Canvas/Fire Tasi/Reload" } ],
      "children": [ { "name": "Reload", "active": false,
                      "components": [ { "type": "RectTransform" }, { "type": "Image", "raycastTarget": false } ] } ] },
    { "name": "Points", "components": [ { "type": "RectTransform" }, { "type": "Animator", "controller": "points", "enabled": false },
                                        { "type": "Score", "ruvoScore": "Canvas/Points/Ruvo", "tasiScore": "Canvas/Points/Tasi" } ],
      "children": [ { "name": "Ruvo", "components": [ { "type": "RectTransform" }, { "type": "Text", "text": "-" } ] },
                    { "name": "Tasi", "components": [ { "type": "RectTransform" }, { "type": "Text", "text": "-" } ] } ] },
    { "name": "Win Screen", "active": false,
      "components": [ { "type": "RectTransform" }, { "type": "Animator", "controller": "win_screen" },
                      { "type": "Win_Screen_Script", "GamePanel": "GamePanel", "powerUpSpawner": "GamePanel/PowerUps",
                        "pointPanel": "Canvas/Points" },
                      { "type": "Points_Panel_Anim", "pointsPanel": "Canvas/Points" } ]@WIN@ }@CANVAS@ ] }
] })";

// One content file: its path below the content root and its full text. The path's folder must be
// one that SetUp creates, because opening a stream makes no directories.
struct File {
    const char* path;
    const char* text;
};

// States, ops and clips are matched by name, so the strings here must agree with the scene text
// and with the components that play them. Times are seconds. A shot leaves at the very start of a
// cannon state, while the fire button stays in Button_Bullet for 1.2 s, or 72 frames at 60 a
// second. Closing events sit just inside their state, such as bulletOff at 0.55 of 0.6, so they
// come before the change to the next one. Shield_Explode turns the player's collider back on at
// 0.4, before disableMe at 0.45. The 100 s bubble states are long enough not to run out during a
// short test.
inline const File kFiles[] = {
    {"templates/Shot.json", R"({ "name": "Shot",
      "components": [ { "type": "SpriteRenderer", "sprite": "dot", "size": [1, 1] },
                      { "type": "Animator", "controller": "shot" },
                      { "type": "CircleCollider2D", "isTrigger": true, "radius": 0.5 },
                      { "type": "PolygonCollider2D", "enabled": false, "isTrigger": true,
                        "points": [[-1, -0.3], [1, -0.3], [1, 0.3], [-1, 0.3]] },
                      { "type": "Rigidbody2D", "gravityScale": 0 },
                      { "type": "Bullet_Action", "rb": "Shot", "bulletExplosion": { "template": "BulletExplosion" },
                        "missileExplosion": { "template": "MissileExplosion" } } ],
      "children": [ { "name": "Missile Picture", "active": false,
                      "components": [ { "type": "SpriteRenderer", "sprite": "dot" }, { "type": "Animator", "controller": "missile" } ] } ] })"},
    {"templates/Boom.json", R"({ "name": "Boom", "components": [ { "type": "DeleteObject" } ] })"},
    {"templates/TestBubble.json", R"({ "name": "TestBubble",
      "components": [ { "type": "SpriteRenderer", "sprite": "dot" }, { "type": "Animator", "controller": "bubble" } ],
      "children": [ { "name": "Bubble", "components": [ { "type": "CircleCollider2D", "isTrigger": true, "radius": 1 },
                                                          { "type": "AudioSource", "clip": "pop" },
                                                          { "type": "Animator", "controller": "shot", "enabled": false },
                                                          { "type": "PowerUp" } ] } ] })"},
    {"templates/RocketAudio.json",
     R"({ "name": "RocketAudio", "components": [ { "type": "AudioSource", "clip": "whoosh", "playOnAwake": true } ] })"},
    {"templates/ShieldAudio.json",
     R"({ "name": "ShieldAudio", "components": [ { "type": "AudioSource", "clip": "pop", "playOnAwake": true },
                                                                              { "type": "DestroyShieldAudio" } ] })"},
    {"animations/bubble.json", R"({ "default": "Wait", "states": { "Wait": { "duration": 1, "loop": true },
      "Bubble_Up": { "duration": 100 }, "Power_Up_Dissapear": { "duration": 100 } } })"},
    {"animations/shield.json", R"({ "default": "Shield_Up", "states": {
      "Shield_Up": { "duration": 1, "loop": true, "events": [ { "t": 0, "op": "disablePlayerCollider" } ] },
      "Shield_Explode": { "duration": 0.5, "events": [ { "t": 0.4, "op": "enablePlayerCollider" }, { "t": 0.45, "op": "disableMe" } ] } } })"},
    {"templates/BulletExplosion.json", R"({ "name": "BulletExplosion" })"},
    {"templates/MissileExplosion.json", R"({ "name": "MissileExplosion" })"},
    {"templates/Witch.json", R"({ "name": "Witch",
      "components": [ { "type": "Animator", "controller": "flight" }, { "type": "AudioSource", "clip": "pop", "loop": true, "playOnAwake": true } ],
      "children": [ { "name": "Broom", "active": false, "components": [ { "type": "Animator", "controller": "broom" } ] },
                    { "name": "Witch_Body", "components": [ { "type": "Animator", "controller": "witch" },
                                                            { "type": "PolygonCollider2D", "points": [[-1, -1], [1, -1], [1, 1], [-1, 1]] } ] },
                    { "name": "Witch_Hit", "active": false } ] })"},
    {"templates/Pirate.json", R"({ "name": "Pirate",
      "components": [ { "type": "Animator", "controller": "flight" }, { "type": "AudioSource", "clip": "pop", "loop": true, "playOnAwake": true } ],
      "children": [ { "name": "Pirate_Body", "components": [ { "type": "SpriteRenderer", "sprite": "idle" },
                                                             { "type": "Animator", "controller": "pirate" },
                                                             { "type": "AudioSource", "clip": "pop" },
                                                             { "type": "PolygonCollider2D", "points": [[-1, -1], [1, -1], [1, 1], [-1, 1]] },
                                                             { "type": "Pirate_Hit", "pirateIdle": "idle", "pirateHit": "hit" } ] },
                    { "name": "Pirate_Hit_Effect", "active": false } ] })"},
    {"templates/Robot.json",
     R"({ "name": "Robot", "components": [ { "type": "Animator", "controller": "flight" } ],
      "children": [ { "name": "Robot_Body", "components": [ { "type": "PolygonCollider2D", "points": [[-1, -1], [1, -1], [1, 1], [-1, 1]] } ] },
                    { "name": "Robot_Hit", "active": false } ] })"},
    {"animations/hero.json", R"({ "default": "Idle", "states": { "Idle": { "duration": 1, "loop": true },
      "Ruvo_Sky_Hit": { "duration": 0.5, "next": "Idle" }, "Tasi_Sky_Hit": { "duration": 0.5, "next": "Idle" },
      "Ruvo_Sky_Hit_Dead": { "duration": 1, "loop": true }, "Tasi_Sky_Hit_Dead": { "duration": 1, "loop": true },
      "Ruvo_Sky_Win": { "duration": 1, "events": [ { "t": 0.5, "op": "showWinScreen", "arg": "Ruvo" } ] },
      "Tasi_Sky_Win": { "duration": 1, "events": [ { "t": 0.5, "op": "showWinScreen", "arg": "Tasi" } ] } } })"},
    {"animations/cannon.json", R"({ "default": "Idle", "states": { "Idle": { "duration": 1, "loop": true },
      "Ruvo_Cannon_Shot": { "duration": 0.3, "next": "Idle", "events": [ { "t": 0, "op": "shootBullet" } ] },
      "Tasi_Cannon_Shot": { "duration": 0.3, "next": "Idle", "events": [ { "t": 0, "op": "shootBullet" } ] } } })"},
    {"animations/fire_button.json",
     R"({ "default": "Button_Ready", "states": { "Button_Ready": { "duration": 1, "loop": true },
      "Button_Bullet": { "duration": 1.2, "next": "Button_Ready", "events": [ { "t": 0, "op": "reloadAmmo" } ] },
      "Button_Missile_Hit": { "duration": 1.2, "next": "Button_Ready", "events": [ { "t": 0, "op": "reloadAmmo" } ] },
      "Button_Missile": { "duration": 1, "loop": true } } })"},
    {"animations/bar.json",
     R"({ "default": "Bar_Idle", "states": { "Bar_Idle": { "duration": 1, "loop": true },
      "BulletDamaged": { "duration": 0.6, "next": "Bar_Idle", "events": [ { "t": 0, "op": "bulletOn" }, { "t": 0.55, "op": "bulletOff" } ] },
      "missileDamaged": { "duration": 1.1, "next": "Bar_Idle", "events": [ { "t": 0, "op": "missileOn" }, { "t": 1.05, "op": "missileOff" } ] },
      "healthAdd": { "duration": 0.6, "next": "Bar_Idle", "events": [ { "t": 0, "op": "healthPowerUpOn" }, { "t": 0.55, "op": "healthPowerUpOff" } ] } } })"},
    {"animations/tie.json", R"({ "default": "Tie_Show", "states": { "Tie_Show": { "duration": 1 } } })"},
    {"animations/shot.json",
     R"({ "default": "Spin", "states": { "Spin": { "duration": 1, "loop": true } } })"},
    {"animations/missile.json", R"({ "default": "Idle", "states": { "Idle": { "duration": 1, "loop": true },
      "Missile_Line": { "duration": 1, "loop": true }, "Missile_Line_R": { "duration": 1, "loop": true } } })"},
    {"animations/flight.json",
     R"({ "default": "Fly", "states": { "Fly": { "duration": 10, "loop": true } } })"},
    {"animations/witch.json",
     R"({ "default": "Ride", "states": { "Ride": { "duration": 1, "loop": true }, "Witch_Dying": { "duration": 2 } } })"},
    {"animations/broom.json",
     R"({ "default": "Idle", "states": { "Idle": { "duration": 1, "loop": true }, "Witch_Broom": { "duration": 2 } } })"},
    {"animations/pirate.json", R"({ "parameters": { "speed": 0.5 }, "default": "Spin",
      "states": { "Spin": { "duration": 1, "loop": true, "speedParameter": "speed" } } })"},
    {"animations/points.json", R"({ "default": "Show", "states": { "Show": { "duration": 1 } } })"},
    {"animations/win_screen.json", R"({ "default": "Shown", "states": { "Shown": { "duration": 1 },
      "Win_Screen_Ruvo": { "duration": 1 }, "Win_Screen_Tasi": { "duration": 1 } } })"},
    {"sounds/pop.json", R"({ "parts": [ { "wave": "sine", "duration": 0.2, "frequency": 300 } ] })"},
    {"sounds/whoosh.json", R"({ "parts": [ { "wave": "noise", "duration": 0.3 } ] })"},
    {"sounds/aim.json", R"({ "parts": [ { "wave": "square", "duration": 0.5, "frequency": 90 } ] })"},
};

// One plain 32 by 32 square serves for each sprite name. Tests can tell sprites apart by name but
// not by their look or size.
inline const char* kSprite =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32"><rect width="32" height="32"/></svg>)";
} // namespace duelfixture

/// The small duel sky, loaded and one frame in; the log's warnings and errors are collected and
/// must stay empty unless a test says otherwise.
struct DuelSky : testing::Test {
    // Declared before the engine and so destroyed after it: the content folder outlives the engine
    // that reads from it.
    TempDir dir;
    // Null until SetUp has written the files and made the engine, so the helpers below can't be
    // used before that.
    std::unique_ptr<Engine> e;
    // Holds log lines above or beside Info level, in order. A test that provokes a warning on
    // purpose has to check it and clear this vector before it ends, or TearDown fails.
    std::vector<std::string> problems;
    // Grows from the scene load onwards and is not emptied here, so entries from the load and the
    // first frame come before those of the test's own actions. Clear it, or remember its size,
    // before the step to be examined.
    std::vector<Trace::Json> trace;
    // Scene text a test fixture adds: components after the heroes' own, children of the win
    // screen, objects after it on the canvas (each with its leading comma).
    std::string ruvoExtra, tasiExtra, winExtra, canvasExtra;
    // Further children of the hero bodies (after child 3) and of the sky panel.
    std::string ruvoKids, tasiKids, skyExtra;

    // The order matters: files go to disk before the engine is made, and types, key bindings and
    // listeners are in place before the load that needs them. A derived fixture that overrides
    // this sets its strings first and then calls DuelSky::SetUp.
    void SetUp() override {
        using namespace duelfixture;
        // Needed before any write below, since an output stream can't create a missing folder and
        // would fail without a word.
        for (const char* f : {"scenes", "templates", "animations", "sounds", "sprites"})
            std::filesystem::create_directories(dir / f);
        // A fresh copy for each test, so one test's additions can't reach the next.
        std::string sky = kSky;
        // Each mark stands once in the pattern, so replacing the first find is enough. The closing
        // @ keeps "@RUVO@" from matching the start of "@RUVOKIDS@", which makes the order of the
        // pairs unimportant. A mark that is removed from the pattern must leave this list too:
        // find would give npos, and replace throws std::out_of_range for that position.
        for (auto [mark, text] : {std::pair<const char*, const std::string*>{"@RUVO@", &ruvoExtra},
                                  {"@RUVOKIDS@", &ruvoKids},
                                  {"@TASIKIDS@", &tasiKids},
                                  {"@SKY@", &skyExtra},
                                  {"@TASI@", &tasiExtra},
                                  {"@WIN@", &winExtra},
                                  {"@CANVAS@", &canvasExtra}})
            sky.replace(sky.find(mark), std::string_view(mark).size(), *text);
        // The name without its extension, Sky, is what loadNow is given below. The temporary
        // stream is flushed and closed at the end of the statement, so the load sees the whole
        // text.
        std::ofstream(dir / "scenes" / "Sky.json") << sky;
        for (const File& f : kFiles)
            std::ofstream(dir / f.path) << f.text;
        // The texts above use dot, idle and hit; the other names are there for components that a
        // fixture adds.
        for (const char* s : {"dot", "idle", "hit", "health_full", "health_mid", "health_low", "head_win",
                              "head_lose", "head_idle", "shield", "health", "rocket"})
            std::ofstream(dir / "sprites" / (std::string(s) + ".svg")) << kSprite;
        EngineConfig cfg;
        cfg.contentRoot = dir.path();
        e = makeEngine(cfg);
        // The scene names its components by type string, such as "Shot_Action", so they must be
        // registered before the load. Using the game's own registration keeps those names the same
        // as in the game.
        Game::registerTypes(e->registry());
        // The action names link keys to buttons: "a" raises fire_left, the button Fire Ruvo
        // carries that action, and its onPress list then calls the op onPress on the button's own
        // object. "l" takes the same way through fire_right to Fire Tasi.
        e->input().bindAction("fire_left", "a");
        e->input().bindAction("fire_right", "l");
        // Set before the load so that complaints about the scene text are caught as well. Info
        // lines are dropped; the rest count as problems.
        e->log().onLine = [this](Log::Level l, const std::string& t) {
            if (l != Log::Level::Info) problems.push_back(t);
        };
        e->trace().listener = [this](const Trace::Json& j) { trace.push_back(j); };
        // A failure here is fatal, so GoogleTest skips the test body but still calls TearDown. The
        // check for an empty list is needed because a load can fail with nothing logged.
        ASSERT_TRUE(e->scenes().loadNow("Sky")) << (problems.empty() ? "" : problems[0]);
        e->runFrames(1);
    }
    // GoogleTest evaluates the streamed message only when the check fails, so front() is not
    // reached on an empty vector. Only the first problem is printed, as later ones often follow
    // from it.
    void TearDown() override { EXPECT_TRUE(problems.empty()) << problems.front(); }

    // Asks the engine on each call instead of keeping a reference, so it follows a change of
    // scene.
    Scene& s() { return e->scene(); }
    // Takes the full path from a root object, such as "GamePanel/Ruvo/Ruvo_Copter". The object
    // must exist; for one that may be gone, ask s().findPath and test the pointer.
    GameObject& at(const std::string& path) {
        GameObject* g = s().findPath(path);
        if (!g) ADD_FAILURE() << "no object at " << path;
        return *g;
    }
    // The object must exist and carry a T. Where the lack of a component is the thing under test,
    // call getComponent on at(path) and compare with null.
    template <class T> T& comp(const std::string& path) { return *at(path).getComponent<T>(); }
    // Gives the prototype itself, by file name without folder or extension: "Shot" stands for
    // templates/Shot.json. Use put for a copy that takes part in the scene.
    GameObject& tmpl(const char* name) { return *e->sceneFiles().prototype(name).value(); }
    PreferenceStore& prefs() { return e->prefs(); }
    // Sixty frames make a second, so a cannon state of 0.3 s lasts 18 frames and a hero's hit
    // state of 0.5 s lasts 30. SetUp has already run one frame.
    void frames(uint64_t n) { e->runFrames(n); }

    /// A copy of a template put under the sky panel at a world point.
    GameObject& put(const char* templ, Vec3 at, std::string name = "") {
        // Placed in the world first and parented afterwards; the true passed to setParent keeps
        // the world position, so the point is not taken as relative to the panel.
        GameObject* g = s().instantiate(tmpl(templ), at, Quat::identity());
        // The parameter named at hides the helper at() in this method, hence the direct findPath.
        g->setParent(s().findPath("GamePanel"), true);
        // With no name given the copy keeps the one it got from instantiate. A name of its own
        // lets a test find it again by path or through inSky.
        if (!name.empty()) g->setName(std::move(name));
        return *g;
    }
    /// The sky panel's children whose name contains `word`.
    std::vector<GameObject*> inSky(std::string_view word) {
        // Looks at direct children, not deeper ones, and returns them in child order. The match is
        // case-sensitive and takes any part of a name, so "Ruvo" would also find "Ruvo 2", and an
        // empty word finds all children. The pointers are a snapshot: ask again after running
        // frames, since a shot or mob may have been destroyed meanwhile.
        std::vector<GameObject*> out;
        GameObject* panel = s().findPath("GamePanel");
        for (size_t i = 0; i < panel->childCount(); ++i)
            if (panel->child(i)->name().find(word) != std::string::npos) out.push_back(panel->child(i));
        return out;
    }
    /// Keys "a" (Ruvo's button) and "l" (Tasi's), held or let go before the next frame.
    void key(const char* name, bool down) { e->input().key(name, down); }
};
