#include "copters/Bullet_Instance.h"

#include "common/Heroes.h"
#include "common/Tags.h"
#include "copters/Bullet_Action.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Tintable.h"

#include <string>

namespace {
constexpr float kShotSpeed = 30;   // world units per second; Tasi's shots fly the other way
constexpr float kShotLifetime = 5; // seconds, for a shot that meets nothing
constexpr Vec3 kShotScale{0.8f, 0.8f, 1};

void switchOn(Component* c, bool on) {
    if (c) c->setEnabled(on);
}

// Every 2D collider of `g` and its children, active or not, joins `group`.
void joinGroup(GameObject& g, uint64_t group) {
    for (Collider2D* c : g.getComponents<Collider2D>())
        c->group = group;
    for (size_t i = 0; i < g.childCount(); ++i)
        joinGroup(*g.child(i), group);
}
} // namespace

void Bullet_Instance::shootBullet() {
    if (!bullet || !firePoint) return;
    GameObject* shot = scene().instantiate(*bullet, firePoint->position(), firePoint->rotation());
    bool ruvo = has(gameObject().name(), heroes::Ruvo);
    const std::string owner(ruvo ? heroes::Ruvo : heroes::Tasi);
    if (auto* flight = shot->getComponent<Bullet_Action>()) flight->speed = ruvo ? kShotSpeed : -kShotSpeed;
    AudioSource* sound = firePoint->getComponent<AudioSource>();
    if (missile) {
        if (sound) {
            sound->volume = 0.5f;
            sound->clip = missileShot;
        }
        switchOn(shot->getComponent<Animator>(), false);
        shot->setName("Missile_" + owner);
        switchOn(dynamic_cast<Component*>(shot->getComponent<Tintable>()), false);
        switchOn(shot->getComponent<CircleCollider2D>(), false);
        switchOn(shot->getComponent<PolygonCollider2D>(), true);
        if (GameObject* picture = shot->child(0)) {
            picture->setActive(true);
            if (auto* anim = picture->getComponent<Animator>())
                anim->play(ruvo ? "Missile_Line_R" : "Missile_Line");
        }
        missile = false; // one power-up, one missile
    } else {
        if (sound) {
            sound->volume = 1;
            sound->clip = bulletShot;
        }
        shot->setName("Bullet_" + owner);
    }
    if (gamePanel) shot->setParent(gamePanel.get(), true);
    shot->setLocalScale(kShotScale);
    // The shot leaves from inside its own hero's outline (a missile reaches back past the
    // cannon's front): it and the whole hero, cannon and shield with it, share a collision group
    // so a shot never meets the one who fired it.
    GameObject& shooter = gameObject().parent() ? *gameObject().parent() : gameObject();
    joinGroup(shooter, shooter.id());
    joinGroup(*shot, shooter.id());
    if (sound) sound->play();
    scene().remove(shot, kShotLifetime);
}

void Bullet_Instance::describe(Describe<Bullet_Instance>& d) {
    d.GAME_FIELD(bullet)
        .GAME_FIELD(firePoint)
        .GAME_FIELD(gamePanel)
        .GAME_FIELD(missile)
        .GAME_FIELD(bulletShot)
        .GAME_FIELD(missileShot)
        .GAME_OP(shootBullet);
}
