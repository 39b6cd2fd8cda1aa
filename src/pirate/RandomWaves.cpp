#include "pirate/RandomWaves.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"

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
    d.FIELD(waitRange);
}
