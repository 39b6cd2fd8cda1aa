#pragma once
// The hazard spawner of a pirate game. Switched on by the start control, it runs the game's
// timed hazards side by side until the scene is left: the ships' cannon volleys (every ball
// announced by a warning marker under the pirate), sharks released from their gates about every
// 25 seconds in bursts that grow with the clock, a mine near the pirate's target point at an
// interval that shrinks as the game goes on, a piece of floating wood after each later mine, and
// a token on a free spot of the water at 15 seconds and every 40 after.
// It keeps its own game clock, from which the difficulty ramp derives the mine interval and the
// shark speed it publishes through the preference store.
#include "engine/scene/Behaviour.h"

#include <optional>
#include <vector>

class BoxCollider;
class Collider;
class CapsuleCollider;
class Click_Position_Manager;

class SpawnObjects : public Behaviour {
public:
    /// Where each hazard's template stands in `obj`, in the order the scene file lists them.
    enum Template : size_t { kCannonBall = 0, kMine = 1, kWood = 2, kWarning = 3 };

    std::vector<Ref<GameObject>> obj; ///< the templates: cannon ball, mine, wood, warning marker
    Ref<GameObject> positionObj;      ///< carries the steering (Click_Position_Manager)
    Ref<GameObject> topWater;         ///< the water surface, with its mesh collider
    Ref<GameObject> shipRootRuvo;     ///< Ruvo's ship: shot sound, firing effects at children 1 to 3
    Ref<GameObject> shipRootTasi;     ///< Tasi's ship, laid out the same way
    Ref<GameObject> token;            ///< the token template
    std::vector<Ref<GameObject>> shark1, shark2, shark3, shark4; ///< the sharks of the four lanes
    std::vector<Ref<BoxCollider>> walls;      ///< the play area's walls (balls fall through them)
    std::vector<Ref<CapsuleCollider>> rocks;  ///< the rocks in the water (balls fall through them)
    Ref<Click_Position_Manager> clickManager; ///< found on positionObj before the first frame
    float timer = 0;                          ///< game seconds since the spawner's first frame

    // The difficulty ramp, by bands of `timer`: before rampBands[i] the wait before the next mine
    // is drawn from mineWaits[i] and the sharks cross at sharkSpeeds[i]; past the last band the
    // waits come from the last entry of mineWaits and the sharks keep their top speed.
    std::vector<float> rampBands{30, 60, 150};                   ///< game seconds at which the ramp steps up
    std::vector<Vec2> mineWaits{{5, 7}, {4, 6}, {3, 5}, {2, 4}}; ///< seconds between mines, lowest to highest
    std::vector<float> sharkSpeeds{80, 90, 100}; ///< published as "sharkVelocity"; the first at start-up
    Vec3 mineBox{17, 150, 18};                   ///< half extents of the free space a mine needs
    Vec3 woodBox{30, 150, 30};                   ///< and a piece of wood
    int searchTries = 10;                        ///< spots tried for one mine, wood or token before giving up

    // The shark schedule: a single shark until pairsFrom, bursts B (lanes 1, 4, 3, 2) above
    // burstBAfter, bursts A (1, 3, 2, 4) above burstAAfter; sharkRest after each release.
    float pairsFrom = 20;       ///< game seconds from which two sharks may come at once
    float burstBAfter = 40;     ///< after this, four may come
    float burstAAfter = 300;    ///< after this, no single shark any more
    float sharkSpacing = 1;     ///< seconds between the sharks of one release
    float sharkRest = 25;       ///< seconds after a release before the next decision
    Vec2 tokenWaits{15, 25};    ///< seconds before each token is placed, and after it
    Vec2 tokenAreaX{-85, 81};   ///< where a token may lie across the water
    Vec2 tokenAreaZ{-4, 169};   ///< and along it
    Vec3 tokenBox{13, 150, 13}; ///< half extents of the free space a token needs

    void start() override;
    void update() override;

    /// The difficulty ramp: the wait before the next mine; also publishes the shark speed.
    float incrementDifficult(); // spelled as the content files name it
    /// The endless volley loop.
    Routine spawnObjInZoneCannon();
    /// One shot: a warning marker at `pos`, the ball half a second later.
    Routine spawnMultipleCannon(Vec3 pos);
    /// The firing effect on Ruvo's ship.
    Routine ruvoFXCannon();
    /// The firing effect on Tasi's ship.
    Routine tasiFXCannon();
    /// Lets a freshly copied ball fall through the first token found in the scene.
    void ignoreToken(GameObject& ball);
    /// The endless mine sequence.
    Routine testNewMineSpawn(Ref<GameObject> objToSpawn);
    /// One wood placement, two seconds after a mine.
    Routine testNewWoodSpawn(Ref<GameObject> objToSpawn);
    /// The endless shark schedule.
    Routine spawnShark();
    /// Releases a shark of a lane (1 to 4): the plain one for kind 0, the mirrored one otherwise.
    /// A shark still on its previous run, or a lane out of range, is left alone.
    void enableShark(int shark, int sharkType);
    /// The endless token sequence, placing copies of `bonus`.
    Routine tokenAgain(Ref<GameObject> bonus);

    static void describe(Describe<SpawnObjects>& d);

private:
    enum class Search { Placed, Failed, NoPirate };
    /// The template at `t`, or null when the scene lists fewer.
    const GameObject* templ(Template t) const;
    Ref<GameObject> templRef(Template t) const;
    std::optional<Vec3> aimPoint() const;
    Vec3 candidate();
    Search placeMine(const GameObject& mine);
    bool placeWood(const GameObject& wood);
    void dropBall(Ref<GameObject> warning);
    Routine fireEffect(Ref<GameObject> ship);
    void releaseLane(int lane);
    bool placeToken(const GameObject& bonus);
    Vec3 lastTarget_; // the target point as last seen, for mines once the steering is gone
};
