#include "copters/Shot_Action.h"

#include "copters/Bullet_Instance.h"
#include "copters/DuelNames.h"
#include "engine/core/Time.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

namespace {
constexpr float kReloadSeconds = 1.2f;

// Two rotations read as Euler angles count as the same when the squares of their differences
// add up to less than this.
bool sameAngles(const Vec3& a, const Vec3& b) {
    double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    // The limit applies to the squared distance, so the angles may differ by about 0.00001 degrees
    // in all.
    return dx * dx + dy * dy + dz * dz < 1e-10;
}
} // namespace

float Shot_Action::sweepSpeed() const {
    return scene().prefs().getFloat("cannonRotation");
}

bool Shot_Action::missileLoaded() const {
    if (!playerCannon) return false;
    auto* gun = playerCannon->getComponent<Bullet_Instance>();
    return gun && gun->missile;
}

void Shot_Action::setTrigger(bool on) {
    if (auto* trigger = gameObject().getComponent<Button>()) trigger->setEnabled(on);
}

void Shot_Action::playOnButton(const char* state) {
    if (auto* anim = gameObject().getComponent<Animator>()) anim->play(state);
}

bool Shot_Action::paused() const {
    return scene().time().timeScale() == 0;
}

void Shot_Action::stopAiming() {
    buttonTouched = false;
    if (sweepSpeed() > 0)
        if (auto* aiming = gameObject().getComponent<AudioSource>()) aiming->stop();
}

void Shot_Action::update() {
    if (paused()) {
        // A hold that the pause came over ends here, without a shot.
        if (pressCounts_) stopAiming();
        pressCounts_ = false;
        return;
    }
    if (!buttonTouched || !playerCannon) return;
    GameObject& cannon = *playerCannon;
    Quat now = cannon.rotation();
    Vec3 angles = now.eulerAngles();
    if (sameAngles(angles, {0, 0, 40})) {
        up = false;
        down = true;
    } else if (sameAngles(angles, {0, 0, 320})) {
        up = true;
        down = false;
    }
    // A cannon that has not reached an end yet swings up first.
    const Quat& target = down && !up ? downRotation : upRotation;
    float step = sweepSpeed() * scene().time().deltaTime();
    if (step > 0) cannon.setRotation(Quat::rotateTowards(now, target, step));
}

void Shot_Action::onPress() {
    pressCounts_ = !paused();
    if (!pressCounts_) return;
    buttonTouched = true;
    if (sweepSpeed() > 0)
        if (auto* aiming = gameObject().getComponent<AudioSource>()) aiming->play();
}

void Shot_Action::onRelease() {
    if (!pressCounts_ || paused()) return; // pressed under a pause, or held into one
    pressCounts_ = false;
    stopAiming();
    setTrigger(false);
    playOnButton("Button_Bullet");
    if (missileLoaded()) playOnButton("Button_Missile_Hit");
    if (player && playerCannon)
        if (auto* anim = playerCannon->getComponent<Animator>())
            anim->play(player->name() + std::string(duel::CannonShot));
    startRoutine(reloadingAmmo());
}

void Shot_Action::reloadAmmo() {
    if (buttonReloading) buttonReloading->setActive(true);
}

Routine Shot_Action::reloadingAmmo() {
    if (buttonReloading) buttonReloading->setActive(false);
    co_await seconds(kReloadSeconds);
    // Asked again after the wait, so the button shows what the cannon holds now and not what it
    // held on release.
    if (missileLoaded()) playOnButton("Button_Missile");
    setTrigger(true);
}

void Shot_Action::describe(Describe<Shot_Action>& d) {
    d.GAME_FIELD(player)
        .GAME_FIELD(playerCannon)
        .GAME_FIELD(buttonReloading)
        .GAME_FIELD(buttonTouched)
        .GAME_FIELD(up)
        .GAME_FIELD(down);
    d.GAME_FIELD(upRotation).GAME_FIELD(downRotation).GAME_OP(onPress).GAME_OP(onRelease).GAME_OP(reloadAmmo);
}
