#pragma once
// The hazard spawner of a pirate game. Switched on by the start control, it runs the game's
// timed hazards side by side until the scene is left: the ships' cannon volleys (every ball
// announced by a warning marker under the pirate), a mine near the pirate's target point at an
// interval that shrinks as the game goes on, and a piece of floating wood after each later mine.
// It keeps its own game clock, from which the difficulty ramp derives the mine interval and the
// shark speed it publishes through the preference store.
#include "engine/Behaviour.h"

#include <optional>
#include <vector>

class BoxCollider;
class CapsuleCollider;
class Click_Position_Manager;

class SpawnObjects : public Behaviour {
public:
    std::vector<Ref<GameObject>> obj;   ///< templates: 0 cannon ball, 1 mine, 2 wood, 3 warning marker
    Ref<GameObject> positionObj;        ///< carries the steering (Click_Position_Manager)
    Ref<GameObject> topWater;           ///< the water surface, with its mesh collider
    Ref<GameObject> shipRootRuvo;       ///< Ruvo's ship: shot sound, firing effects at children 1 to 3
    Ref<GameObject> shipRootTasi;       ///< Tasi's ship, laid out the same way
    Ref<GameObject> token;              ///< the token template
    std::vector<Ref<GameObject>> shark1, shark2, shark3, shark4; ///< the sharks of the four lanes
    std::vector<Ref<BoxCollider>> walls;     ///< the play area's walls (balls fall through them)
    std::vector<Ref<CapsuleCollider>> rocks; ///< the rocks in the water (balls fall through them)
    Ref<Click_Position_Manager> clickManager; ///< found on positionObj before the first frame
    float timer = 0;                    ///< game seconds since the spawner's first frame

    // The difficulty ramp, by bands of `timer`: before rampBands[i] the wait before the next mine
    // is drawn from mineWaits[i] and the sharks cross at sharkSpeeds[i]; past the last band the
    // waits come from the last entry of mineWaits and the sharks keep their top speed.
    std::vector<float> rampBands{30, 60, 150};                   ///< game seconds at which the ramp steps up
    std::vector<Vec2> mineWaits{{5, 7}, {4, 6}, {3, 5}, {2, 4}}; ///< seconds between mines, lowest to highest
    std::vector<float> sharkSpeeds{80, 90, 100}; ///< published as "sharkVelocity"; the first at start-up
    Vec3 mineBox{17, 150, 18};                   ///< half extents of the free space a mine needs
    Vec3 woodBox{30, 150, 30};                   ///< and a piece of wood
    int searchTries = 10;                        ///< spots tried for one mine or wood before giving up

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

    static void describe(Describe<SpawnObjects>& d);

private:
    enum class Search { Placed, Failed, NoPirate };
    const GameObject* templ(size_t i) const;
    std::optional<Vec3> aimPoint() const;
    Vec3 candidate();
    Search placeMine(const GameObject& mine);
    bool placeWood(const GameObject& wood);
    void dropBall(Ref<GameObject> warning);
    Routine fireEffect(Ref<GameObject> ship);
};
