#include "copters/Pause.h"

#include "copters/Win_Screen_Script.h"
#include "engine/core/Time.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {
void enableBehaviours(GameObject* g, bool on) {
    if (!g) return;
    if (auto* s = g->getComponent<Win_Screen_Script>()) s->setEnabled(on);
}
void enableAnimator(GameObject* g, bool on) {
    if (!g) return;
    if (auto* a = g->getComponent<Animator>()) a->setEnabled(on);
}
void moveTo(GameObject* g, float height) {
    if (!g) return;
    Vec3 p = g->localPosition();
    g->setLocalPosition({p.x, height, p.z});
}
} // namespace

void Pause::pauseGame() {
    if (auto* sound = gameObject().getComponent<AudioSource>()) sound->play();
    // The end-of-match behaviour goes off before the panel shows, so it never starts here.
    enableBehaviours(pausePanel.get(), false);
    if (pausePanel) pausePanel->setActive(true);
    enableAnimator(pausePanel.get(), false);
    if (pauseMenu) pauseMenu->setActive(true);
    enableAnimator(pauseMenu.get(), false);
    if (returnButton) returnButton->setActive(true);
    moveTo(pauseMenu.get(), 135);
    scene().time().setTimeScale(0);
    scene().audio().setPaused(true);
}

void Pause::unpauseGame() {
    scene().audio().setPaused(false);
    if (returnButton) returnButton->setActive(false);
    // Switched back on while still active, and hidden in the same step: the end-of-match
    // behaviour does not get to run.
    enableAnimator(pausePanel.get(), true);
    enableBehaviours(pausePanel.get(), true);
    if (pausePanel) pausePanel->setActive(false);
    moveTo(pauseMenu.get(), 1200);
    scene().time().setTimeScale(1);
}

void Pause::describe(Describe<Pause>& d) {
    d.GAME_FIELD(pausePanel)
        .GAME_FIELD(pauseMenu)
        .GAME_FIELD(returnButton)
        .GAME_OP(pauseGame)
        .GAME_OP(unpauseGame);
}
