#include "copters/RuvoTasiRandomAnim.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/media/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

void RuvoTasiRandomAnim::start() {
    startRoutine(playRandomAnimations());
}

Routine RuvoTasiRandomAnim::playRandomAnimations() {
    for (;;) {
        size_t i = static_cast<size_t>(scene().random().range(0, 3));
        // An edited list may hold fewer than three names; such a draw logs an error and the loop
        // goes on.
        if (i >= animNames.size())
            scene().log().error("RuvoTasiRandomAnim on " + gameObject().path() +
                                " has no animation name at animNames[" + std::to_string(i) +
                                "]; give it three");
        else if (auto* anim = gameObject().getComponent<Animator>())
            anim->play(animNames[i]);
        co_await seconds(2);
    }
}

void RuvoTasiRandomAnim::describe(Describe<RuvoTasiRandomAnim>& d) {
    d.GAME_FIELD(animNames);
}
