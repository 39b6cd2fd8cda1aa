#include "copters/Load_Slow_Things.h"

#include "copters/Win_Screen_Script.h"
#include "engine/media/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {
template <class C> void enable(GameObject* g, bool on) {
    if (!g) return;
    if (auto* c = g->getComponent<C>()) c->setEnabled(on);
}
} // namespace

void Load_Slow_Things::awake() {
    enable<Win_Screen_Script>(pausePanel.get(), false);
    if (pausePanel) pausePanel->setActive(true);
    enable<Animator>(pausePanel.get(), false);
    if (pauseMenu) pauseMenu->setActive(true);
    enable<Animator>(pauseMenu.get(), false);
    startRoutine(settle());
}

Routine Load_Slow_Things::settle() {
    co_await seconds(2);
    auto* endOfMatch = pausePanel ? pausePanel->getComponent<Win_Screen_Script>() : nullptr;
    if (endOfMatch && endOfMatch->enabled()) {
        // A match that ended meanwhile has taken the win screen over: it stays shown.
        scene().remove(this);
        co_return;
    }
    enable<Animator>(pausePanel.get(), true);
    // Back on while the panel is still active, and hidden in the same step: the end of the
    // match does not run.
    enable<Win_Screen_Script>(pausePanel.get(), true);
    if (pausePanel) pausePanel->setActive(false);
    scene().remove(this);
}

void Load_Slow_Things::describe(Describe<Load_Slow_Things>& d) {
    d.GAME_FIELD(pausePanel).GAME_FIELD(pauseMenu);
}
