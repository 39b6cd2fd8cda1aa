#include "pirate/SpawnObjects.h"

#include "common/Layers.h"
#include "common/Tags.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/media/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics3D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "pirate/CannonBallScript.h"
#include "pirate/Click_Position_Manager.h"

#include <algorithm>

namespace {
// Walks the scene objects depth first, inactive ones too; stops at the first for which `f` is
// true.
template <class F> GameObject* firstObject(GameObject& g, F& f) {
    // The object is tested before its children, so a matching parent hides any match beneath it.
    if (f(g)) return &g;
    for (size_t i = 0; i < g.childCount(); ++i)
        if (GameObject* hit = firstObject(*g.child(i), f)) return hit;
    return nullptr;
}
} // namespace

const GameObject* SpawnObjects::templ(Template t) const {
    return t < obj.size() ? obj[t].get() : nullptr;
}

Ref<GameObject> SpawnObjects::templRef(Template t) const {
    return t < obj.size() ? obj[t] : Ref<GameObject>();
}

void SpawnObjects::start() {
    if (positionObj) clickManager = positionObj->getComponent<Click_Position_Manager>();
    // Mines placed before the first tap surround the pirate where it starts.
    if (clickManager && clickManager->pirate) clickManager->clickPosition = clickManager->pirate->position();
    if (!sharkSpeeds.empty()) scene().prefs().setFloat("sharkVelocity", sharkSpeeds[0]); // slow sharks first
    startRoutine(spawnObjInZoneCannon());
    startRoutine(spawnShark());
    startRoutine(testNewMineSpawn(templRef(kMine)));
    startRoutine(tokenAgain(token));
}

void SpawnObjects::update() {
    timer += scene().time().deltaTime();
}

float SpawnObjects::incrementDifficult() {
    size_t band = 0;
    while (band < rampBands.size() && timer >= rampBands[band])
        ++band;
    // Past the last band the sharks keep their top speed.
    if (band < rampBands.size() && band < sharkSpeeds.size())
        scene().prefs().setFloat("sharkVelocity", sharkSpeeds[band]);
    if (mineWaits.empty()) return 0;
    Vec2 wait = mineWaits[std::min(band, mineWaits.size() - 1)];
    return scene().random().range(wait.x, wait.y);
}

std::optional<Vec3> SpawnObjects::aimPoint() const {
    GameObject* pirate = clickManager ? clickManager->pirate.get() : nullptr;
    const GameObject* warning = templ(kWarning);
    if (!pirate || !warning) return std::nullopt;
    Vec3 p = pirate->position();
    return Vec3{p.x, warning->localPosition().y, p.z};
}

Routine SpawnObjects::spawnObjInZoneCannon() {
    co_await seconds(2);
    for (;;) {
        if (scene().random().range(0, 2) == 1) {
            // Three shots a second apart, each at where the pirate is at that moment.
            auto at = aimPoint();
            if (!at) co_return;
            startRoutine(spawnMultipleCannon(*at));
            startRoutine(tasiFXCannon());
            co_await seconds(1);
            if (!(at = aimPoint())) co_return;
            startRoutine(spawnMultipleCannon(*at));
            startRoutine(ruvoFXCannon());
            co_await seconds(1);
            if (!(at = aimPoint())) co_return;
            startRoutine(spawnMultipleCannon(*at));
            startRoutine(tasiFXCannon());
            co_await seconds(3);
        } else {
            // One shot: the ship is heard first, the warning follows.
            startRoutine(scene().random().range(0, 2) == 1 ? tasiFXCannon() : ruvoFXCannon());
            co_await seconds(0.4f);
            auto at = aimPoint();
            if (!at) co_return;
            Ref<GameObject> warning(
                scene().instantiate(*templ(kWarning), *at, templ(kWarning)->localRotation()));
            co_await seconds(0.5f);
            dropBall(warning);
            co_await seconds(3);
        }
    }
}

Routine SpawnObjects::spawnMultipleCannon(Vec3 pos) {
    const GameObject* w = templ(kWarning);
    if (!w) co_return;
    Ref<GameObject> warning(scene().instantiate(*w, pos, w->localRotation()));
    co_await seconds(0.5f);
    dropBall(warning);
}

void SpawnObjects::dropBall(Ref<GameObject> warning) {
    const GameObject* ballTemplate = templ(kCannonBall);
    // A marker cleared meanwhile (the big wave) leaves nowhere to drop the ball.
    if (!warning || !ballTemplate) return;
    Vec3 at = warning->position();
    GameObject* ball = scene().instantiate(*ballTemplate, {at.x, ballTemplate->localPosition().y, at.z},
                                           ballTemplate->localRotation());
    if (auto* script = ball->getComponent<CannonBallScript>()) script->warning = warning;

    auto* sphere = ball->getComponent<SphereCollider>();
    if (!sphere) return;
    Physics3D& physics = scene().physics3D();
    // The ball falls through the water surface, the walls and the rocks onto what floats.
    if (topWater)
        if (auto* water = topWater->getComponent<MeshCollider>()) physics.ignoreCollision(*sphere, *water);
    for (auto& w : walls)
        if (w) physics.ignoreCollision(*sphere, *w);
    for (auto& r : rocks)
        if (r) physics.ignoreCollision(*sphere, *r);
    ignoreToken(*ball);
}

void SpawnObjects::ignoreToken(GameObject& ball) {
    Physics3D& physics = scene().physics3D();
    auto* sphere = ball.getComponent<SphereCollider>();
    if (!sphere) return;
    auto isToken = [](GameObject& g) { return g.tag() == tags::Token; };
    for (auto& root : scene().roots()) {
        if (GameObject* t = firstObject(*root, isToken)) {
            if (auto* tokenSphere = t->getComponent<SphereCollider>())
                physics.ignoreCollision(*sphere, *tokenSphere);
            return;
        }
    }
}

Routine SpawnObjects::ruvoFXCannon() {
    return fireEffect(shipRootRuvo);
}
Routine SpawnObjects::tasiFXCannon() {
    return fireEffect(shipRootTasi);
}

// Shows child 1 at once, child 2 after 0.1 seconds and child 3 after 0.3. The handle is taken by
// value, so the suspended routine keeps its own copy and can test it after each wait.
Routine SpawnObjects::fireEffect(Ref<GameObject> ship) {
    if (!ship) co_return;
    if (auto* shot = ship->getComponent<AudioSource>()) shot->play();
    // The effects switch themselves off when done, so each volley can show them again.
    if (GameObject* fx = ship->child(1)) fx->setActive(true);
    co_await seconds(0.1f);
    if (!ship) co_return;
    if (GameObject* fx = ship->child(2)) fx->setActive(true);
    co_await seconds(0.2f);
    if (!ship) co_return;
    if (GameObject* fx = ship->child(3)) fx->setActive(true);
}

// Draws two offsets per axis and then a value between them, so spots gather around the target
// point and stay within 10 units of it on each axis. With c.x = 10, u1 = -4 and u2 = 6, x falls
// between 6 and 16.
Vec3 SpawnObjects::candidate() {
    // Once the game is over the steering is gone and mines come around its last target point.
    if (clickManager) lastTarget_ = clickManager->clickPosition;
    Vec3 c = lastTarget_;
    // The offsets are drawn into variables first because C++ leaves the evaluation order of
    // function arguments open; nested calls could swap the draws between compilers.
    float u1 = scene().random().range(-10.0f, 10.0f), u2 = scene().random().range(-10.0f, 10.0f);
    float x = scene().random().range(c.x + u1, c.x + u2);
    float u3 = scene().random().range(-10.0f, 10.0f), u4 = scene().random().range(-10.0f, 10.0f);
    float z = scene().random().range(c.z + u3, c.z + u4);
    return {x, 0, z};
}

SpawnObjects::Search SpawnObjects::placeMine(const GameObject& mine) {
    Physics3D& physics = scene().physics3D();
    for (int attempt = 0; attempt < searchTries; ++attempt) {
        Vec3 at = candidate();
        bool rejected = false;
        for (Collider* c : physics.overlapBox(at, mineBox)) {
            GameObject& g = c->gameObject();
            if (has(g.tag(), tags::Obj) || has(g.tag(), tags::Token)) {
                rejected = true;
            } else if (g.layer() == layers::Hide) {
                // Near a hiding place the mine comes to the pirate itself.
                GameObject* pirate = clickManager ? clickManager->pirate.get() : nullptr;
                if (!pirate) return Search::NoPirate;
                at = {pirate->position().x, mine.localPosition().y, pirate->position().z};
            }
        }
        if (rejected) continue;
        scene().instantiate(mine, at, Quat::euler({0, scene().random().range(0.0f, 360.0f), 0}));
        return Search::Placed;
    }
    return Search::Failed;
}

bool SpawnObjects::placeWood(const GameObject& wood) {
    Physics3D& physics = scene().physics3D();
    for (int attempt = 0; attempt < searchTries; ++attempt) {
        Vec3 at = candidate();
        bool rejected = false;
        for (Collider* c : physics.overlapBox(at, woodBox)) {
            const GameObject& g = c->gameObject();
            if (has(g.tag(), tags::Obj) || has(g.tag(), tags::Token) || g.layer() == layers::Hide)
                rejected = true;
        }
        if (rejected) continue;
        scene().instantiate(wood, at, Quat::euler({0, scene().random().range(0.0f, 360.0f), 0}));
        return true;
    }
    return false;
}

Routine SpawnObjects::testNewMineSpawn(Ref<GameObject> objToSpawn) {
    co_await seconds(2);
    for (;;) {
        // A search that finds no free spot simply waits for the next turn.
        if (objToSpawn && placeMine(*objToSpawn) == Search::NoPirate) co_return;
        co_await seconds(incrementDifficult());
        startRoutine(testNewWoodSpawn(templRef(kWood)));
    }
}

// The result of the search is dropped: if no spot is free, this turn brings no wood.
Routine SpawnObjects::testNewWoodSpawn(Ref<GameObject> objToSpawn) {
    co_await seconds(2);
    if (objToSpawn) placeWood(*objToSpawn);
}

Routine SpawnObjects::spawnShark() {
    static constexpr int kBurstA[] = {1, 3, 2, 4};
    static constexpr int kBurstB[] = {1, 4, 3, 2};
    for (;;) {
        // Every draw is made, whatever the clock says.
        const int* burst = nullptr;
        bool pair = false;
        if (timer > burstAAfter) {
            if (scene().random().range(0, 3) != 0)
                burst = kBurstA;
            else
                pair = true;
        } else if (scene().random().range(0, 2) == 1 || timer < pairsFrom) {
            // one shark
        } else if (scene().random().range(0, 2) == 1 && timer > burstBAfter) {
            burst = kBurstB;
        } else {
            pair = true;
        }
        if (burst) {
            for (int i = 0; i < 3; ++i) {
                releaseLane(burst[i]);
                co_await seconds(sharkSpacing);
            }
            releaseLane(burst[3]);
        } else if (pair) {
            // One of the near lanes, then one of the far ones.
            releaseLane(scene().random().range(1, 3));
            co_await seconds(sharkSpacing);
            releaseLane(scene().random().range(3, 5));
        } else {
            releaseLane(scene().random().range(1, 5));
        }
        co_await seconds(sharkRest);
    }
}

void SpawnObjects::releaseLane(int lane) {
    // The kind is drawn after the lane.
    int kind = scene().random().range(0, 2);
    enableShark(lane, kind);
}

// An empty or missing entry releases nothing, and the schedule keeps its timing all the same.
void SpawnObjects::enableShark(int shark, int sharkType) {
    std::vector<Ref<GameObject>>* lanes[] = {&shark1, &shark2, &shark3, &shark4};
    if (shark < 1 || shark > 4) return;
    std::vector<Ref<GameObject>>& lane = *lanes[shark - 1];
    size_t which = sharkType == 0 ? 0 : 1;
    GameObject* s = which < lane.size() ? lane[which].get() : nullptr;
    // A shark still out on its previous run is left to finish it.
    if (s && !s->activeSelf()) s->setActive(true);
}

// The two waits add up to a period of 40 seconds, so tokens are tried at about 15, 55 and 95.
Routine SpawnObjects::tokenAgain(Ref<GameObject> bonus) {
    for (;;) {
        co_await seconds(tokenWaits.x);
        // Whether or not the last one is still lying there.
        if (bonus) placeToken(*bonus);
        co_await seconds(tokenWaits.y);
    }
}

// Searches the whole token area, not the surroundings of the target point, and keeps the height of
// the template. A spot is refused if the pirate is in the box, so a token does not appear right on
// top of it.
bool SpawnObjects::placeToken(const GameObject& bonus) {
    Physics3D& physics = scene().physics3D();
    for (int attempt = 0; attempt < searchTries; ++attempt) {
        float x = scene().random().range(tokenAreaX.x, tokenAreaX.y);
        float z = scene().random().range(tokenAreaZ.x, tokenAreaZ.y);
        Vec3 at{x, bonus.localPosition().y, z};
        bool rejected = false;
        for (Collider* c : physics.overlapBox(at, tokenBox)) {
            const GameObject& g = c->gameObject();
            // Another token is no reason to look elsewhere.
            if (has(g.tag(), tags::Obj) || g.layer() == layers::Pirate) rejected = true;
        }
        if (rejected) continue;
        scene().instantiate(bonus, at, Quat());
        return true;
    }
    return false;
}

void SpawnObjects::describe(Describe<SpawnObjects>& d) {
    d.GAME_FIELD(obj)
        .GAME_FIELD(positionObj)
        .GAME_FIELD(topWater)
        .GAME_FIELD(shipRootRuvo)
        .GAME_FIELD(shipRootTasi)
        .GAME_FIELD(token);
    d.GAME_FIELD(shark1)
        .GAME_FIELD(shark2)
        .GAME_FIELD(shark3)
        .GAME_FIELD(shark4)
        .GAME_FIELD(walls)
        .GAME_FIELD(rocks)
        .GAME_FIELD(clickManager);
    d.GAME_FIELD(timer)
        .GAME_FIELD(rampBands)
        .GAME_FIELD(mineWaits)
        .GAME_FIELD(sharkSpeeds)
        .GAME_FIELD(mineBox)
        .GAME_FIELD(woodBox);
    d.GAME_FIELD(searchTries).GAME_FIELD(pairsFrom).GAME_FIELD(burstBAfter).GAME_FIELD(burstAAfter);
    d.GAME_FIELD(sharkSpacing)
        .GAME_FIELD(sharkRest)
        .GAME_FIELD(tokenWaits)
        .GAME_FIELD(tokenAreaX)
        .GAME_FIELD(tokenAreaZ)
        .GAME_FIELD(tokenBox);
}
