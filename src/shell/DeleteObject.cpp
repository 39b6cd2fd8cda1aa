#include "shell/DeleteObject.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

void DeleteObject::destoyMe() {
    scene().remove(&gameObject());
}

void DeleteObject::describe(Describe<DeleteObject>& d) {
    d.OP(destoyMe);
}
