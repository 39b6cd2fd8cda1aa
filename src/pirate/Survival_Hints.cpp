#include "pirate/Survival_Hints.h"

#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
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
    d.FIELD(timer).FIELD(startHint).FIELD(moveHint).FIELD(endMenu).FIELD(hud).FIELD(learntAfter);
    d.FIELD(pausedForm).FIELD(notWhilePaused);
}
