#include "pirate/TokenScipt.h"

#include "common/Layers.h"
#include "common/Vibration.h"
#include "engine/core/Time.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "pirate/Click_Position_Manager.h"
#include "shell/CanvasCamera.h"

namespace {
// Climbs from the body that carries the collider to the pirate root, two levels up.
GameObject* grandparent(GameObject& g) {
    return g.parent() ? g.parent()->parent() : nullptr;
}
} // namespace

void TokenScipt::start() {
    if (Camera* cam = Camera::main(scene())) {
        GameObject* overlay = cam->gameObject().child(1);
        canvas.reset(overlay);
        flash.reset(overlay ? overlay->child(4) : nullptr);
    }
    manager.reset(scene().find("Click_Detector"));
    Vec3 at = gameObject().position();
    tokenPos = {at.x, 0, at.z};
    startRoutine(deleteToken());
}

Routine TokenScipt::deleteToken() {
    co_await seconds(untouchedTime);
    if (Animator* own = gameObject().getComponent<Animator>()) own->setEnabled(true);
}

void TokenScipt::onCollisionEnter(const Collision& c) {
    GameObject* body = c.gameObject;
    if (!body || body->layer() != layers::Pirate) return;

    if (Animator* own = gameObject().getComponent<Animator>()) own->setEnabled(false);
    if (GameObject* picture = gameObject().child(0))
        if (auto* look = picture->getComponent<SpriteRenderer>()) look->color = Color::white();
    pirateChild.reset(body);
    // Needs `pirateChild`, which is why the body is stored just before.
    setHittable(false);
    pirateRoot.reset(grandparent(*body));
    startRoutine(activeWave());
    if (Click_Position_Manager* steering =
            manager ? manager->getComponent<Click_Position_Manager>() : nullptr)
        steering->stopPirate();
    // Steering stays off until activeWave() turns it on again after `pullTime`.
    setSteering(false);
    if (Animator* bodyAnim = body->getComponent<Animator>()) bodyAnim->play("ESP-hit");
    GameObject* use = tokenUse ? scene().instantiate(*tokenUse) : nullptr;
    pirate.reset(grandparent(*body));
    // Worked out once, from where the pirate stood at pick-up; update() only turns towards it.
    if (GameObject* root = pirate.get())
        rotateDirectionPirate = Quat::lookRotation(root->position() - tokenPos, Vec3::up());
    if (GameObject* root = pirateRoot.get()) pirateFoam(*root, false);
    goToToken = true;
    if (use) scene().remove(use, useLifetime);
}

void TokenScipt::update() {
    if (!goToToken) return;
    GameObject* root = pirate.get();
    if (!root) {
        goToToken = false;
        return;
    }
    if ((root->position() - tokenPos).sqrLength() < 1e-10f) {
        goToToken = false;
        return;
    }
    float dt = scene().time().deltaTime();
    root->setRotation(Quat::rotateTowards(root->rotation(), rotateDirectionPirate, turnSpeed * dt));
    // In the 0.7 seconds of the pull the pirate covers at most 50 * 0.7 = 35 units and turns at
    // most 300 * 0.7 = 210 degrees.
    root->setPosition(Vec3::moveTowards(root->position(), tokenPos, pullSpeed * dt));
}

Routine TokenScipt::activeWave() {
    co_await seconds(pullTime);
    // Ends the pull even if the pirate has not arrived, so it does not compete with the steering
    // restored next.
    goToToken = false;
    setSteering(true);
    Vec3 at = gameObject().position();
    if (bigWave) scene().instantiate(*bigWave, at, bigWave->localRotation());
    if (splash) {
        // `splashHeight` replaces the token's y and is not added to it.
        GameObject* s = scene().instantiate(*splash, {at.x, splashHeight, at.z}, splash->localRotation());
        if (auto* sound = s->getComponent<AudioSource>())
            sound->setEnabled(false); // the wave is heard instead
    }
    if (GameObject* f = flash.get()) f->setActive(true);
    co_await seconds(flashTime);
    vibrateIfEnabled(scene());
    if (CanvasCamera* shake = canvas ? canvas->getComponent<CanvasCamera>() : nullptr) shake->ShakeCamera();
    // From here the token is only hidden. Its object has to outlive the shield, because this
    // routine must still make the pirate hittable again.
    if (auto* sphere = gameObject().getComponent<SphereCollider>()) sphere->setEnabled(false);
    if (GameObject* picture = gameObject().child(0)) {
        if (Animator* spin = picture->getComponent<Animator>()) spin->setEnabled(false);
        if (auto* look = picture->getComponent<SpriteRenderer>()) look->setEnabled(false);
    }
    if (GameObject* root = pirateRoot.get()) pirateFoam(*root, true);
    co_await seconds(shieldTime);
    // 0.7 + 0.1 + 0.8 = 1.6 seconds after pick-up. This comes before the removal, or the capsule
    // could stay off.
    setHittable(true);
    scene().remove(&gameObject());
}

// The count comes from `pirateRoot` and the children from `root`, so callers pass the object that
// `pirateRoot` holds.
void TokenScipt::pirateFoam(GameObject& root, bool active) {
    // Child 0 is the pirate itself.
    for (size_t i = 1; pirateRoot && i < pirateRoot->childCount(); ++i)
        if (GameObject* trail = root.child(i)) trail->setActive(active);
}

void TokenScipt::setSteering(bool on) {
    if (Click_Position_Manager* steering =
            manager ? manager->getComponent<Click_Position_Manager>() : nullptr)
        steering->setEnabled(on);
}

void TokenScipt::setHittable(bool on) {
    // With its capsule off nothing can hit the pirate.
    if (auto* capsule = pirateChild ? pirateChild->getComponent<CapsuleCollider>() : nullptr)
        capsule->setEnabled(on);
}

void TokenScipt::describe(Describe<TokenScipt>& d) {
    d.GAME_FIELD(flash)
        .GAME_FIELD(bigWave)
        .GAME_FIELD(splash)
        .GAME_FIELD(tokenUse)
        .GAME_FIELD(manager)
        .GAME_FIELD(pirate)
        .GAME_FIELD(pirateChild);
    d.GAME_FIELD(pirateRoot)
        .GAME_FIELD(canvas)
        .GAME_FIELD(goToToken)
        .GAME_FIELD(tokenPos)
        .GAME_FIELD(rotateDirectionPirate);
    d.GAME_FIELD(untouchedTime)
        .GAME_FIELD(pullTime)
        .GAME_FIELD(flashTime)
        .GAME_FIELD(shieldTime)
        .GAME_FIELD(turnSpeed)
        .GAME_FIELD(pullSpeed);
    d.GAME_FIELD(splashHeight).GAME_FIELD(useLifetime);
}
