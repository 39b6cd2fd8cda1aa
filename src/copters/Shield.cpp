#include "copters/Shield.h"

#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {
PolygonCollider2D* shapeOf(GameObject* g) {
    return g ? g->getComponent<PolygonCollider2D>() : nullptr;
}
} // namespace

void Shield::onEnable() {
    if (!player) return;
    if (auto* rb = player->getComponent<Rigidbody2D>()) scene().remove(rb);
}

void Shield::disablePlayerCollider() {
    if (!player) return;
    PolygonCollider2D* cannon = shapeOf(player->child(0));
    // The cannon's collider stands for both: if it is missing or already off, the body's collider
    // is left as it is.
    if (!cannon || !cannon->enabled()) return;
    if (PolygonCollider2D* body = shapeOf(player.get())) body->setEnabled(false);
    cannon->setEnabled(false);
}

void Shield::enablePlayerCollider() {
    if (!player) return;
    if (PolygonCollider2D* body = shapeOf(player.get())) body->setEnabled(true);
    if (PolygonCollider2D* cannon = shapeOf(player->child(0))) cannon->setEnabled(true);
}

void Shield::onTriggerEnter2D(const TriggerEntry2D&) {
    if (auto* anim = gameObject().getComponent<Animator>()) anim->play("Shield_Explode");
    if (auto* hum = gameObject().getComponent<AudioSource>()) hum->stop();
    if (shieldAudio) scene().instantiate(*shieldAudio);
    // A hero that already has a body keeps it, so a second entry adds none.
    if (!player || player->getComponent<Rigidbody2D>()) return;
    auto* rb = player->addComponent<Rigidbody2D>();
    // Without gravity and fully frozen, the new body cannot fall or be pushed.
    rb->gravityScale = 0;
    rb->freezeAll();
    playerRigidBody = Ref<Rigidbody2D>(rb);
}

void Shield::describe(Describe<Shield>& d) {
    d.GAME_FIELD(player)
        .GAME_FIELD(playerRigidBody)
        .GAME_FIELD(shieldAudio)
        .GAME_OP(disablePlayerCollider)
        .GAME_OP(enablePlayerCollider);
}
