#include "pirate/Start_Game.h"

#include "engine/scene/GameObject.h"
#include "pirate/SpawnObjects.h"
#include "pirate/Timer.h"

void Start_Game::startGame() {
    if (spawnObjects)
        if (SpawnObjects* s = spawnObjects->getComponent<SpawnObjects>()) s->setEnabled(true);
    if (timer)
        if (Timer* t = timer->getComponent<Timer>()) t->setEnabled(true);
}

void Start_Game::describe(Describe<Start_Game>& d) {
    d.GAME_FIELD(spawnObjects).GAME_FIELD(timer).GAME_OP(startGame);
}
