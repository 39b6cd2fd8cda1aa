#include "shell/Key_Hint.h"

#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"

void Key_Hint::start() {
    lateUpdate();
}

void Key_Hint::lateUpdate() {
    bool show = !scene().input().touchInUse() && scene().time().timeScale() != 0;
    for (Graphic* g : gameObject().getComponents<Graphic>())
        if (g->enabled() != show) g->setEnabled(show);
}
