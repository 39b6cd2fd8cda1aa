#include "shell/LoadSceneScript.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/media/AudioSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "shell/adMobScript.h"

#include <algorithm>

void LoadSceneScript::awake() {}

void LoadSceneScript::start() {
    // The play menu is a check point of the advertisement pacing; no other scene's loader is.
    // It runs before the first frame rather than at creation: objects later in the scene file
    // (the advertisement object among them) are not in the scene yet while this one is created.
    if (scene().name() == "Play_Menu") adMobScript::pacingCheck(scene(), ad.get());
}

void LoadSceneScript::LoadScene(std::string scene) {
    if (oneTime != 0) return;
    startRoutine(loading(std::move(scene)));
    oneTime = 1;
}

Routine LoadSceneScript::loading(std::string scene) {
    if (this->scene().time().timeScale() == 0) this->scene().time().setTimeScale(1);
    this->scene().audio().setPaused(false);
    std::shared_ptr<AsyncOperation> op = this->scene().scenes().loadSceneAsync(scene);
    if (loadingScreen) filler = loadingScreen->child(2);
    op->allowSceneActivation = false;
    if (loadingScreen) loadingScreen->setActive(true);
    co_await seconds(0.3f);
    for (;;) {
        if (op->isDone()) {
            if (op->failed()) {
                // The scene could not be loaded (it is logged): take the loading screen away and
                // let the player choose again.
                if (loadingScreen) loadingScreen->setActive(false);
                oneTime = 0;
            }
            co_return;
        }
        if (filler)
            if (Image* bar = filler->getComponent<Image>())
                bar->setFillAmount(std::clamp(op->progress() / 0.9f, 0.0f, 1.0f));
        if (op->progress() == 0.9f) op->allowSceneActivation = true;
        co_await nextFrame();
    }
}

void LoadSceneScript::describe(Describe<LoadSceneScript>& d) {
    d.GAME_FIELD(loadingScreen)
        .GAME_FIELD(filler)
        .GAME_FIELD(ad)
        .GAME_FIELD(oneTime)
        .GAME_OP(LoadScene)
        .takesSceneName();
}
