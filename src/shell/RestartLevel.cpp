#include "shell/RestartLevel.h"

#include "common/Tags.h"
#include "engine/core/Time.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"

void RestartLevel::awake() {
    // The control is the button on this object: a tap on it restarts.
    if (Button* b = gameObject().getComponent<Button>()) {
        // The listener holds a Ref and tests it, so a tap after this behaviour is gone does
        // nothing.
        Ref<RestartLevel> self(this);
        b->clickListeners.add([self] {
            if (self) self->restart();
        });
    }
}

void RestartLevel::restart() {
    // A paused duel arrives here with scale 0; other scales are kept.
    if (scene().time().timeScale() == 0) scene().time().setTimeScale(1);
    startRoutine(restarting());
}

Routine RestartLevel::restarting() {
    co_await seconds(0.4f);
    const std::string name = scene().name();
    if (has(name, tags::Copters)) {
        scene().prefs().setInt("oneTimeRuvo", 0);
        scene().prefs().setInt("oneTimeTasi", 0);
        scene().prefs().setInt("isTie", 0);
    }
    scene().scenes().loadScene(name);
}

void RestartLevel::describe(Describe<RestartLevel>& d) {
    d.GAME_OP(restart);
}
