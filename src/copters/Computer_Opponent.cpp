#include "copters/Computer_Opponent.h"

#include "common/Tags.h"
#include "copters/Bullet_Instance.h"
#include "copters/DuelNames.h"
#include "copters/Shot_Action.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <string>

namespace {
constexpr float kShotSpeed = 30;  // world units per second, as the cannons fire
constexpr float kHeroSize = 0.5f; // how far off the hero's middle it still calls a shot on target
constexpr float kSmallSize = 0.45f;
constexpr float kRadToDeg = 57.2957795f;

// An angle brought into (-180, 180].
float signedDegrees(float a) {
    float w = wrapDegrees(a);
    return w > 180 ? w - 360 : w;
}

void keepTouchesOff(GameObject& g) {
    for (Graphic* graphic : g.getComponents<Graphic>())
        graphic->raycastTarget = false;
    for (size_t i = 0; i < g.childCount(); ++i)
        keepTouchesOff(*g.child(i));
}
} // namespace

bool Computer_Opponent::onePlayer(Scene& scene) {
    return scene.prefs().getInt("Players", 2) == 1;
}

const Computer_Opponent::Skill& Computer_Opponent::skill() const {
    // The level is what the cannons do. Still on the easy level, where the computer lets go
    // soon after it presses whatever it sees; swinging on the hard one, where it waits for its
    // mark and misjudges it less often.
    static constexpr Skill easy{0.25f, 0.5f, 5.3f, 0.5f};
    static constexpr Skill hard{0.35f, 0.6f, 6.2f, 3.0f};
    return scene().prefs().getFloat("cannonRotation") > 0 ? hard : easy;
}

void Computer_Opponent::start() {
    if (!onePlayer(scene()) || !fireButton) {
        setEnabled(false);
        return;
    }
    button_.reset(fireButton->getComponent<Button>());
    if (!button_) {
        setEnabled(false);
        return;
    }
    // The button is the computer's now: no key and no finger of the player's presses it.
    button_->action.clear();
    keepTouchesOff(*fireButton);
    if (keysLabel) keysLabel->text = "computer";
}

void Computer_Opponent::onDisable() {
    if (holding_ && button_) button_->release(kFinger, false);
    holding_ = false;
    pressAt_.reset();
}

void Computer_Opponent::release() {
    holding_ = false;
    lastCannonAngle_.reset();
    if (button_) button_->release(kFinger, false);
}

void Computer_Opponent::update() {
    Button* b = button_.get();
    if (!b || scene().time().timeScale() <= 0) return; // paused: the computer waits too
    float now = scene().time().time();
    if (!b->isActiveAndEnabled()) { // reloading, or the match is over
        if (holding_) holding_ = false;
        pressAt_.reset();
        return;
    }
    if (!holding_) {
        if (!pressAt_) {
            const Skill& s = skill();
            pressAt_ = now + scene().random().range(s.pressMin, s.pressMax);
            return;
        }
        if (now < *pressAt_) return;
        pressAt_.reset();
        lastSeen_.clear();
        b->press(kFinger);
        holding_ = b->holds(kFinger);
        heldSince_ = now;
        // Three draws make the misjudgement mostly small, now and then wide.
        Random& r = scene().random();
        error_ = skill().aimError * (r.range(-1.0f, 1.0f) + r.range(-1.0f, 1.0f) + r.range(-1.0f, 1.0f)) / 3;
        return;
    }
    if (aimed() || now - heldSince_ > skill().longestHold) release();
}

bool Computer_Opponent::aimed() {
    auto* shot = fireButton ? fireButton->getComponent<Shot_Action>() : nullptr;
    GameObject* cannon = shot ? shot->playerCannon.get() : nullptr;
    auto* gun = cannon ? cannon->getComponent<Bullet_Instance>() : nullptr;
    GameObject* muzzle = gun ? gun->firePoint.get() : nullptr;
    if (!muzzle) return false;
    Vec3 from = muzzle->position();
    Vec3 barrel = from - cannon->position();
    if (barrel.x == 0 && barrel.y == 0) return false;
    float cannonAngle = std::atan2(barrel.y, barrel.x) * kRadToDeg;
    // Half of the swing until the next frame still counts: the cannon passes the mark then.
    float swing = lastCannonAngle_ ? std::fabs(signedDegrees(cannonAngle - *lastCannonAngle_)) * 0.5f : 0;
    lastCannonAngle_ = cannonAngle;
    float dt = scene().time().deltaTime();

    auto onLine = [&](const GameObject& target, float size) {
        Vec3 at = target.position();
        Vec3 velocity{};
        if (auto it = lastSeen_.find(target.id()); it != lastSeen_.end() && dt > 0)
            velocity = (at - it->second) * (1 / dt);
        lastSeen_[target.id()] = at;
        // Where it will be when the shot gets there.
        Vec3 gap = at - from;
        float flight = std::sqrt(gap.x * gap.x + gap.y * gap.y) / kShotSpeed;
        Vec3 ahead = at + velocity * flight;
        float dx = ahead.x - from.x, dy = ahead.y - from.y;
        float distance = std::sqrt(dx * dx + dy * dy);
        if (distance <= 0) return false;
        float off = signedDegrees(std::atan2(dy, dx) * kRadToDeg + error_ - cannonAngle);
        float within = std::atan2(size, distance) * kRadToDeg + swing;
        // Only what lies ahead of the barrel: a bubble behind the cannon is no target.
        return std::fabs(off) < within && dx * barrel.x + dy * barrel.y > 0;
    };

    bool seen = opponent && opponent->activeInHierarchy() && onLine(*opponent, kHeroSize);
    if (!seen && gamePanel)
        for (size_t i = 0; i < gamePanel->childCount() && !seen; ++i) {
            GameObject* g = gamePanel->child(i);
            const std::string& n = g->name();
            bool bubbles = n == "PowerUps";
            std::string_view kind = has(n, duel::Witch)    ? duel::Witch
                                    : has(n, duel::Pirate) ? duel::Pirate
                                    : has(n, duel::Robot)  ? duel::Robot
                                                           : std::string_view{};
            if (!bubbles && kind.empty()) continue;
            // A bubble as a whole; of a mob, the part that shots hit.
            for (size_t j = 0; j < g->childCount() && !seen; ++j)
                if (GameObject* part = g->child(j);
                    part->activeInHierarchy() && (bubbles || has(part->name(), kind)))
                    seen = onLine(*part, kSmallSize);
        }
    return seen;
}

void Computer_Opponent::describe(Describe<Computer_Opponent>& d) {
    d.GAME_FIELD(fireButton).GAME_FIELD(opponent).GAME_FIELD(gamePanel).GAME_FIELD(keysLabel);
}
