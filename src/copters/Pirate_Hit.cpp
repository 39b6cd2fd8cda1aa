#include "copters/Pirate_Hit.h"

#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Tintable.h"

namespace {
// The propeller's pace: fast while hit, calm otherwise.
constexpr float kHitSpeed = 5;
constexpr float kIdleSpeed = 0.5f;

void look(GameObject& part, float speed, const std::shared_ptr<const Sprite>& picture) {
    if (auto* anim = part.getComponent<Animator>()) anim->setFloat("speed", speed);
    if (auto* image = part.getComponent<Tintable>()) image->showSprite(picture);
}
} // namespace

void Pirate_Hit::restartPirate() {
    startRoutine(restartPirateSprite(Ref<GameObject>(&gameObject())));
}

Routine Pirate_Hit::restartPirateSprite(Ref<GameObject> enemy) {
    if (!enemy) co_return;
    // The mob's own sound stops for the yelp, and the end of the reaction does not start it again.
    if (GameObject* mob = enemy->parent())
        if (auto* flight = mob->getComponent<AudioSource>()) flight->stop();
    if (auto* yelp = enemy->getComponent<AudioSource>()) yelp->play();
    look(*enemy, kHitSpeed, pirateHit);
    co_await seconds(0.4f);
    // Tested again because the pirate may be gone after the wait.
    if (enemy) look(*enemy, kIdleSpeed, pirateIdle);
}

void Pirate_Hit::describe(Describe<Pirate_Hit>& d) {
    d.GAME_FIELD(pirateIdle).GAME_FIELD(pirateHit).GAME_OP(restartPirate);
}
