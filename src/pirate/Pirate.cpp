#include "pirate/Pirate.h"

#include "common/Tags.h"
#include "common/Vibration.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "pirate/Click_Position_Manager.h"
#include "pirate/DeathSounds.h"
#include "pirate/Timer.h"
#include "pirate/WoodBreak.h"
#include "shell/CanvasCamera.h"

namespace {
GameObject* grandparent(GameObject& g) {
    return g.parent() ? g.parent()->parent() : nullptr;
}

void playOn(GameObject* g, const char* state) {
    if (Animator* a = g ? g->getComponent<Animator>() : nullptr) a->play(state);
}
} // namespace

void Pirate::onCollisionEnter(const Collision& c) {
    if (!c.gameObject) return;
    GameObject& other = *c.gameObject;
    const std::string tag = other.tag(); // copied: the rules below may change the object
    if (tag == tags::GameZone) return;   // the water carries the pirate all the time

    // Each rule is tested on its own, so a tag with two words gets both, in this order.
    if (has(tag, tags::Mine) && Explosion) {
        blast(other);
        // The touched part sits two levels below the whole mine.
        scene().remove(grandparent(other) ? grandparent(other) : &other);
        vibrateIfEnabled(scene());
        finish();
    }
    if (has(tag, tags::Cannon) && Explosion) {
        blast(other);
        scene().remove(&other);
        playDeathSound(1);
        vibrateIfEnabled(scene());
        finish();
    }
    if (has(tag, tags::Wood)) stun(other);
    if (has(tag, tags::Shark)) {
        playDeathSound(0);
        vibrateIfEnabled(scene());
        finish(); // the shark swims on
    }
}

void Pirate::blast(const GameObject& at) {
    if (GameObject* tmpl = Explosion.get()) scene().instantiate(*tmpl, at.position(), tmpl->localRotation());
}

void Pirate::stun(GameObject& wood) {
    if (Click_Position_Manager* steering =
            manager ? manager->getComponent<Click_Position_Manager>() : nullptr)
        steering->stopPirate();
    playOn(gameObject().parent(), "Vuzivirir_Run_To_Idle");
    playOn(&gameObject(), "ESP-stunt");
    startRoutine(stunned());
    // The pirate hears the crack as it runs in; the piece goes at once, so it cannot stun twice.
    if (AudioSource* crack = wood.getComponent<AudioSource>()) crack->play();
    breakWood(scene(),
              {.box = wood.getComponent<BoxCollider>(), .pieces = wood.parent(), .whole = grandparent(wood)});
    vibrateIfEnabled(scene());
}

Routine Pirate::stunned() {
    setSteering(false);
    if (GameObject* s = stars.get()) s->setActive(true);
    if (RectTransform* overlay = canvasRect.get())
        if (CanvasCamera* shake = overlay->gameObject().getComponent<CanvasCamera>()) shake->ShakeCamera();
    co_await seconds(stunSeconds);
    if (GameObject* s = stars.get()) s->setActive(false);
    playOn(&gameObject(), "ESP-IDLE");
    // No new target is set: the pirate waits where it stopped for the next tap.
    setSteering(true);
}

void Pirate::setSteering(bool on) {
    if (Click_Position_Manager* steering =
            manager ? manager->getComponent<Click_Position_Manager>() : nullptr)
        steering->setEnabled(on);
}

Vec3 Pirate::overlayPosition() const {
    GameObject* root = gameObject().parent() ? gameObject().parent()->parent() : nullptr;
    Camera* cam = Camera::main(scene());
    RectTransform* overlay = canvasRect.get();
    if (!root || !cam || !overlay) return {};
    Vec3 v = cam->worldToViewportPoint(root->position());
    Vec2 size = overlay->size();
    return {v.x * size.x - size.x * 0.5f, v.y * size.y - size.y * 0.5f, 0};
}

void Pirate::finish() {
    if (RectTransform* overlay = canvasRect.get()) playOn(&overlay->gameObject(), "Vuzivirir_Death");
    if (GameObject* picture = pirata.get()) picture->setLocalPosition(overlayPosition());
    if (CapsuleCollider* capsule = gameObject().getComponent<CapsuleCollider>()) capsule->setEnabled(false);
    if (Timer* t = timer ? timer->getComponent<Timer>() : nullptr) t->setEnabled(false);
    if (GameObject* steering = clickManager.get()) scene().remove(steering);
    GameObject* root = gameObject().parent() ? gameObject().parent()->parent() : nullptr;
    scene().remove(root ? root : &gameObject());
}

void Pirate::playDeathSound(int type) {
    if (DeathSounds* sounds = deathSounds ? deathSounds->getComponent<DeathSounds>() : nullptr)
        sounds->playSound(type);
}

void Pirate::describe(Describe<Pirate>& d) {
    d.GAME_FIELD(Explosion)
        .GAME_FIELD(manager)
        .GAME_FIELD(clickManager)
        .GAME_FIELD(stars)
        .GAME_FIELD(pirata)
        .GAME_FIELD(timer);
    d.GAME_FIELD(deathSounds).GAME_FIELD(canvasRect).GAME_FIELD(stunSeconds);
}
