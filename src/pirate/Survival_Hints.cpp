#include "pirate/Survival_Hints.h"

#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "pirate/Timer.h"

namespace {
void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get(); g && g->activeSelf() != on) g->setActive(on);
}
} // namespace

void Survival_Hints::start() {
    learnt_ = scene().prefs().getInt(kLearntKey) != 0;
    lateUpdate();
}

void Survival_Hints::lateUpdate() {
    Timer* t = timer ? timer->getComponent<Timer>() : nullptr;
    bool running = t && t->enabled();
    started_ = started_ || running;
    if (running && !learnt_ && t->timer >= learntAfter) {
        learnt_ = true;
        scene().prefs().setInt(kLearntKey, 1);
    }
    bool menu = endMenu && endMenu->activeInHierarchy();
    show(startHint, !started_ && !menu);
    show(moveHint, running && !learnt_ && !menu);
    for (const Ref<Graphic>& g : hud)
        if (Graphic* p = g.get(); p && p->enabled() == menu) p->setEnabled(!menu);
    bool paused = pausedForm && pausedForm->activeInHierarchy();
    for (const Ref<GameObject>& o : notWhilePaused)
        show(o, !paused);
}

void Survival_Hints::describe(Describe<Survival_Hints>& d) {
    d.GAME_FIELD(timer)
        .GAME_FIELD(startHint)
        .GAME_FIELD(moveHint)
        .GAME_FIELD(endMenu)
        .GAME_FIELD(hud)
        .GAME_FIELD(learntAfter);
    d.GAME_FIELD(pausedForm).GAME_FIELD(notWhilePaused);
}
