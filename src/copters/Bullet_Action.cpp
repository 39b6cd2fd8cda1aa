#include "copters/Bullet_Action.h"

#include "common/Heroes.h"
#include "common/Tags.h"
#include "copters/DuelNames.h"
#include "copters/Pirate_Hit.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {
// A hit effect that is only ever switched on: shown at the point of impact.
void showAt(GameObject* effect, const Vec3& at) {
    if (!effect) return;
    effect->setActive(true);
    effect->setPosition(at);
}
} // namespace

void Bullet_Action::start() {
    if (!rb) return;
    // The velocity is set once, so speed must be in place before start runs; shootBullet sets it
    // right after making the copy. With speed -30 and right (1, 0) the shot moves at (-30, 0).
    Vec3 v = gameObject().right() * speed;
    rb->setVelocity({v.x, v.y});
}

void Bullet_Action::onTriggerEnter2D(const TriggerEntry2D& t) {
    GameObject* other = t.gameObject;
    // Bubbles are collected by the power-up itself; the shot flies on.
    if (!other || has(other->name(), tags::Bubble)) return;
    // The hit reads this shot's name and position, so it comes before the removal.
    hit(*other);
    scene().remove(&gameObject());
}

void Bullet_Action::hit(GameObject& enemy) {
    // The first match wins: a name with a hero word counts as a hero even if it also has a
    // projectile word.
    const std::string& name = enemy.name();
    if (has(name, duel::TasiPart) || has(name, duel::RuvoPart))
        playerHit(enemy);
    else if (has(name, duel::Bullet))
        explode(bulletExplosion, enemy);
    else if (has(name, duel::Missile))
        explode(missileExplosion, enemy);
    else
        mobHit(enemy);
}

void Bullet_Action::explode(const Ref<GameObject>& explosion, const GameObject& enemy) {
    if (!explosion) return;
    // Halfway between the two: a shot at x 2 and an enemy at x 4 put the blast at x 3.
    Vec3 at = (enemy.position() + gameObject().position()) * 0.5f;
    GameObject* blast = scene().instantiate(*explosion, at, Quat::identity());
    if (GameObject* panel = scene().find(duel::GamePanel)) blast->setParent(panel, true);
    // Set after the parent, so that 0.8 is relative to the panel.
    blast->setLocalScale({0.8f, 0.8f, 1});
}

void Bullet_Action::playerHit(GameObject& enemy) {
    // The animator and the effects belong to the body, so a hit on a cannon moves up to its
    // parent.
    GameObject* hero = has(enemy.name(), duel::Cannon) ? enemy.parent() : &enemy;
    if (!hero) return;
    // A defeated hero keeps its defeat state: the flinch would end it.
    if (auto* anim = hero->getComponent<Animator>();
        anim && !anim->stateIs(setName(hero->name()) + std::string(duel::SkyHitDead)))
        anim->play(setName(hero->name()) + std::string(duel::SkyHit));
    bool missile = has(gameObject().name(), duel::Missile);
    if (GameObject* effect = hero->child(missile ? 2 : 1)) effect->setActive(true);
    // The bullet-hit effect goes to the point of impact, for missiles too.
    if (GameObject* spark = hero->child(1)) spark->setPosition(gameObject().position());
}

// The part that was hit carries the name, while its parent holds the effects. A part without a
// parent, or with an unknown name, shows nothing, but the shot still ends.
void Bullet_Action::mobHit(GameObject& enemy) {
    GameObject* mob = enemy.parent();
    if (!mob) return;
    const std::string& name = enemy.name();
    Vec3 at = gameObject().position();
    if (has(name, duel::Witch)) {
        // She stops flying and falls; later shots pass through her.
        if (auto* flight = mob->getComponent<Animator>()) flight->setEnabled(false);
        if (auto* sound = mob->getComponent<AudioSource>()) sound->stop();
        if (auto* anim = enemy.getComponent<Animator>()) anim->play("Witch_Dying");
        if (auto* shape = enemy.getComponent<PolygonCollider2D>()) shape->setEnabled(false);
        if (GameObject* broom = mob->child(0)) {
            broom->setActive(true);
            if (auto* anim = broom->getComponent<Animator>()) anim->play("Witch_Broom");
        }
        // Her broom is child 0 and her hit effect child 2; the pirate and the robot have their
        // effect at child 1.
        showAt(mob->child(2), at);
    } else if (has(name, duel::Pirate)) {
        showAt(mob->child(1), at);
        if (auto* pirate = enemy.getComponent<Pirate_Hit>()) pirate->restartPirate();
    } else if (has(name, duel::Robot)) {
        showAt(mob->child(1), at);
    }
}

std::string Bullet_Action::setName(const std::string& goName) {
    return heroes::heroNameOf(goName);
}

void Bullet_Action::describe(Describe<Bullet_Action>& d) {
    d.GAME_FIELD(speed).GAME_FIELD(rb).GAME_FIELD(bulletExplosion).GAME_FIELD(missileExplosion);
}
