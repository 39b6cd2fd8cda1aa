#include "copters/PowerUp_Spawner.h"

#include "common/Heroes.h"
#include "copters/Bullet_Instance.h"
#include "copters/HealthRounding.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"

namespace {
constexpr float kSoonest = 6, kLatest = 8;
constexpr int kKinds = 3;
} // namespace

void PowerUp_Spawner::start() {
    startRoutine(spawnPowerUps());
}

Routine PowerUp_Spawner::spawnPowerUps() {
    for (;;) {
        // The wait comes before the release and is drawn anew each time, so the first bubble
        // appears 6 to 8 seconds after the start.
        co_await seconds(scene().random().range(kSoonest, kLatest));
        release();
    }
}

void PowerUp_Spawner::release() {
    if (!bubble) return;
    int kind = scene().random().range(0, kKinds);
    // Checked before the copy is made, so a kind without a picture leaves no nameless bubble
    // behind; the next turn draws again.
    if (static_cast<size_t>(kind) >= powerUps.size() || !powerUps[static_cast<size_t>(kind)]) {
        scene().log().error("PowerUp_Spawner on " + gameObject().path() + " has no picture at powerUps[" +
                            std::to_string(kind) + "]; give it three");
        return;
    }
    GameObject* copy = scene().instantiate(*bubble, gameObject().position(), Quat::identity());
    // Kind 0 alone gets its clip replaced; the other kinds keep the one in the template.
    if (kind == 0 && !powerUpsAudios.empty())
        if (GameObject* part = copy->child(0))
            if (auto* sound = part->getComponent<AudioSource>()) sound->clip = powerUpsAudios[0];
    const auto& picture = powerUps[static_cast<size_t>(kind)];
    // A screen image takes the picture's own size; a sky sprite keeps the size the bubble
    // gives it (the sky's units are not the picture's pixels).
    if (auto* image = copy->getComponent<Image>()) {
        image->showSprite(picture);
        image->setNativeSize();
    } else if (auto* sprite = copy->getComponent<SpriteRenderer>()) {
        sprite->showSprite(picture);
    }
    copy->setName(picture->name());
    copy->setParent(&gameObject(), true);
    // Follows setParent() because the scale is counted against the parent.
    copy->setLocalScale({1, 1, 1});
    if (auto* anim = copy->getComponent<Animator>()) anim->play("Bubble_Up");
}

// Any player name other than Ruvo's is served with Tasi's objects.
void PowerUp_Spawner::setPlayer(std::string powerUpName, std::string player) {
    if (player == heroes::Ruvo)
        setPowerUp(powerUpName, ruvoShield.get(), ruvoHealth.get(), ruvoCannon.get());
    else
        setPowerUp(powerUpName, tasiShield.get(), tasiHealth.get(), tasiCannon.get());
}

void PowerUp_Spawner::setPowerUp(const std::string& powerUpName, GameObject* shield, GameObject* playerHealth,
                                 GameObject* cannon) {
    if (powerUpName == "shield") {
        if (shield) shield->setActive(true);
    } else if (powerUpName == "health") {
        if (!playerHealth) return;
        auto* image = playerHealth->getComponent<Image>();
        // The sum only chooses the bar's picture; the fill is left to the healthAdd animation. A
        // fill of 0.32 gives 0.52, rounded to 0.5, which shows healthMid.
        float h = duel::roundHealth((image ? image->fillAmount() : 0) + 0.2f, 1);
        if (auto* anim = playerHealth->getComponent<Animator>()) anim->play("healthAdd");
        changeBarColor(h, playerHealth);
    } else {
        if (rocketAudio) scene().instantiate(*rocketAudio);
        // A missile already waiting stays the only one.
        if (cannon)
            if (auto* gun = cannon->getComponent<Bullet_Instance>()) gun->missile = true;
    }
}

void PowerUp_Spawner::changeBarColor(float health, GameObject* healthBar) {
    if (!healthBar) return;
    auto* image = healthBar->getComponent<Image>();
    if (!image) return;
    // The limits match those in Player::changeBarColor(), so change both together, or the same
    // health would show a different level after a hit than after a power-up.
    image->showSprite(health <= 0.3f ? healthLow : health <= 0.5f ? healthMid : healthFull);
}

void PowerUp_Spawner::describe(Describe<PowerUp_Spawner>& d) {
    d.GAME_FIELD(powerUps)
        .GAME_FIELD(powerUpsAudios)
        .GAME_FIELD(rocketAudio)
        .GAME_FIELD(ruvoCannon)
        .GAME_FIELD(tasiCannon);
    d.GAME_FIELD(bubble)
        .GAME_FIELD(ruvoShield)
        .GAME_FIELD(tasiShield)
        .GAME_FIELD(ruvoHealth)
        .GAME_FIELD(tasiHealth);
    d.GAME_FIELD(healthFull).GAME_FIELD(healthMid).GAME_FIELD(healthLow);
}
