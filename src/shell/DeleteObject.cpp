#include "shell/DeleteObject.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

void DeleteObject::destoyMe() {
    scene().remove(&gameObject());
}

void DeleteObject::describe(Describe<DeleteObject>& d) {
    d.GAME_OP(destoyMe);
}
