#include "pirate/Start_Game.h"

#include "engine/GameObject.h"
#include "pirate/Timer.h"

namespace {
// Enables the behaviour of that class on `g` (the spawner is found by its class name so that a
// scene without hazards still starts).
void enableByName(GameObject* g, std::string_view className) {
    if (!g) return;
    for (auto& c : g->components())
        if (c->type().name == className) c->setEnabled(true);
}
} // namespace

void Start_Game::startGame() {
    enableByName(spawnObjects.get(), "SpawnObjects");
    if (timer)
        if (Timer* t = timer->getComponent<Timer>()) t->setEnabled(true);
}
