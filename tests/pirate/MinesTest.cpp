// Mines of the real template placed by the spawner on a small water scene: in the way of balls
// and searches and deadly to the pirate from the moment they appear, and still placed around
// the last target point once the game is over.
#include "app/Game.h"
#include "engine/internal/SceneFiles.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics3D.h"
#include "pirate/Click_Position_Manager.h"
#include "pirate/SpawnObjects.h"
#include "support/GameScene.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
const char* kScene = R"({ "objects": [
  { "name": "Main Camera", "tag": "MainCamera", "position": [0, 200, 0], "rotation": [90, 0, 0],
    "components": [ { "type": "Camera", "fieldOfView": 60 } ] },
  { "name": "Water", "tag": "Game Zone",
    "components": [ { "type": "MeshCollider", "vertices": [[-300, 0, -300], [300, 0, -300], [300, 0, 300], [-300, 0, 300]],
                      "indices": [0, 2, 1, 0, 3, 2] } ] },
  { "name": "Pirate", "children": [
    { "name": "Outer", "components": [ { "type": "Animator", "controller": "pirate_outer" } ], "children": [
      { "name": "Body", "layer": 14, "components": [
          { "type": "Animator", "controller": "pirate_body" },
          { "type": "CapsuleCollider", "radius": 4, "height": 10, "center": [0, 4, 0] },
          { "type": "Pirate", "Explosion": { "template": "Explosion" }, "manager": "Click_Detector",
            "clickManager": "Click_Detector" } ] } ] } ] },
  { "name": "Click_Detector", "components": [ { "type": "Click_Position_Manager", "pirate": "Pirate", "cam": "Main Camera" } ] },
  { "name": "Hazards", "components": [ { "type": "SpawnObjects", "enabled": false, "positionObj": "Click_Detector",
      "obj": [ { "template": "CannonBall" }, { "template": "Mine" }, { "template": "Wood" }, { "template": "Warning" } ] } ] }
] })";

struct Mines : GameScene {
    void SetUp() override {
        copyFromGame();
        writeScene("Mines", kScene);
        startEngine();
        openScene("Mines");
    }
    SpawnObjects& spawner() { return *s().findPath("Hazards")->getComponent<SpawnObjects>(); }
    GameObject* mine() {
        for (auto& r : s().roots())
            if (r->name() == "Mine") return r.get();
        return nullptr;
    }
    // The mine sequence alone, its first mine two seconds later around the pirate.
    void mineSequence() {
        SpawnObjects& sp = spawner();
        sp.clickManager.reset(s().findPath("Click_Detector")->getComponent<Click_Position_Manager>());
        sp.clickManager->clickPosition = s().findPath("Pirate")->position();
        sp.startRoutine(sp.testNewMineSpawn(sp.obj[SpawnObjects::kMine]));
        while (!mine())
            e->runFrames(1);
    }
};

// A mine is deadly from its first frame: a pirate it comes up under is hit at once (the mine
// still shows itself surfacing).
TEST_F(Mines, AMineComingUpUnderThePirateBitesInItsFirstFrame) {
    mineSequence();
    s().findPath("Pirate")->setPosition(mine()->position()); // right over it as it appears
    e->runFrames(2);
    EXPECT_EQ(s().findPath("Pirate"), nullptr) << "hit at once, while it still comes up";
}

// From the moment it shows, a mine is a hazard to balls and to the searches for free spots.
TEST_F(Mines, AFreshMineIsInTheWayOfBallsAndSearchesAtOnce) {
    mineSequence();
    Ref<GameObject> placed(mine());
    Vec3 at = placed->position();
    bool seen = false;
    for (Collider* c : s().physics3D().overlapBox(at, {1, 150, 1}))
        seen = seen || c->gameObject().tag() == "Obj Mine";
    EXPECT_TRUE(seen);
    GameObject* ball =
        s().instantiate(*e->sceneFiles().prototype("CannonBall").value(), {at.x, 12, at.z}, Quat());
    Ref<GameObject> falling(ball);
    e->runSeconds(0.3);
    EXPECT_FALSE(falling);
    EXPECT_FALSE(placed); // blown up by the ball, well before it is up
}

// Once the game is over the steering object is gone; the mines still come around the point the
// pirate last sailed for, not around the middle of the world.
TEST_F(Mines, AfterTheGameMinesComeAroundTheLastTarget) {
    s().findPath("Pirate")->setPosition({120, 0, -80});
    mineSequence();
    s().remove(mine());
    s().remove(s().findPath("Click_Detector"));
    s().remove(s().findPath("Pirate"));
    e->runFrames(1);
    while (!mine())
        e->runFrames(1);
    Vec3 at = mine()->position();
    EXPECT_LE(std::abs(at.x - 120), 10);
    EXPECT_LE(std::abs(at.z + 80), 10);
}
} // namespace
