#include "pirate/Show_EndGame.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

void Show_EndGame::update() {
    GameObject* picture = pirata.get();
    if (!picture) return;
    Vec3 at = picture->localPosition();
    // Squared distance, so 1e-10 means within 0.00001 units.
    if ((at - pirateCenter).sqrLength() < 1e-10f) return;
    picture->setLocalPosition(Vec3::moveTowards(at, pirateCenter, flySpeed * scene().time().deltaTime()));
}

void Show_EndGame::showMenu() {
    if (GameObject* menu = finishMenu.get()) menu->setActive(true);
}

void Show_EndGame::describe(Describe<Show_EndGame>& d) {
    d.GAME_FIELD(finishMenu).GAME_FIELD(pirata).GAME_FIELD(flySpeed).GAME_OP(showMenu);
}
