#include "copters/Health.h"

#include "copters/HealthRounding.h"
#include "engine/core/Time.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace {
constexpr float kSlidePerSecond = 0.5f;
}

Image* Health::bar() {
    return gameObject().getComponent<Image>();
}

void Health::slideTo(float target) {
    bulletDamage = target;
    bulletHit = true;
}

void Health::bulletOn() {
    Image* image = bar();
    if (!image) return;
    slideTo(duel::roundHealth(image->fillAmount() - scene().prefs().getFloat("bulletDamage"), 2));
}

void Health::missileOn() {
    Image* image = bar();
    if (!image) return;
    slideTo(duel::roundHealth(image->fillAmount() - scene().prefs().getFloat("missileDamage"), 2));
}

void Health::healthPowerUpOn() {
    Image* image = bar();
    if (!image) return;
    // A target of 0 counts as none set yet. From a target of 0.62 the sum 0.82 becomes 0.8.
    if (bulletDamage != 0)
        slideTo(duel::roundHealth(bulletDamage + 0.2f, 1));
    else
        slideTo(duel::roundHealth(image->fillAmount() + 0.2f, 2));
}

void Health::bulletOff() {
    bulletHit = false;
}
void Health::missileOff() {
    bulletHit = false;
}
void Health::healthPowerUpOff() {
    bulletHit = false;
}

void Health::update() {
    if (!bulletHit) return;
    Image* image = bar();
    if (!image) return;
    float step = kSlidePerSecond * scene().time().deltaTime();
    float fill = image->fillAmount();
    // The target caps the step: at 0.58 with target 0.55 and a step of 0.05, max(0.53, 0.55) gives
    // 0.55.
    float next =
        fill < bulletDamage ? std::min(fill + step, bulletDamage) : std::max(fill - step, bulletDamage);
    image->setFillAmount(next);
}

void Health::describe(Describe<Health>& d) {
    d.GAME_FIELD(bulletHit).GAME_FIELD(bulletDamage);
    d.GAME_OP(bulletOn)
        .GAME_OP(missileOn)
        .GAME_OP(healthPowerUpOn)
        .GAME_OP(bulletOff)
        .GAME_OP(missileOff)
        .GAME_OP(healthPowerUpOff);
}
