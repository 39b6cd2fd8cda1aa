#include "pirate/RandomWaves.h"

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

void RandomWaves::start() {
    startRoutine(enalbeWaves());
}

Routine RandomWaves::enalbeWaves() {
    for (;;) {
        co_await seconds(scene().random().range(waitRange.x, waitRange.y));
        if (GameObject* wave = gameObject().child(0)) wave->setActive(true);
    }
}

void RandomWaves::describe(Describe<RandomWaves>& d) {
    d.GAME_FIELD(waitRange);
}
