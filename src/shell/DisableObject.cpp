#include "shell/DisableObject.h"

#include "engine/GameObject.h"

void DisableObject::disableMe() {
    gameObject().setActive(false);
}

void DisableObject::describe(Describe<DisableObject>& d) {
    d.OP(disableMe);
}
