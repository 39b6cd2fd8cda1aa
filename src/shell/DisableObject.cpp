#include "shell/DisableObject.h"

#include "engine/scene/GameObject.h"

void DisableObject::disableMe() {
    gameObject().setActive(false);
}

void DisableObject::describe(Describe<DisableObject>& d) {
    d.GAME_OP(disableMe);
}
