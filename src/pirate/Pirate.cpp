#include "pirate/Pirate.h"

#include "common/Vibration.h"
#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/CapsuleCollider.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "pirate/Click_Position_Manager.h"
#include "pirate/DeathSounds.h"
#include "pirate/Timer.h"
#include "shell/CanvasCamera.h"

#include <string_view>

namespace {
bool has(std::string_view tag, std::string_view word) { return tag.find(word) != std::string_view::npos; }

GameObject* grandparent(GameObject& g) { return g.parent() ? g.parent()->parent() : nullptr; }

void playOn(GameObject* g, const char* state) {
    if (Animator* a = g ? g->getComponent<Animator>() : nullptr) a->play(state);
}
} // namespace

void Pirate::onCollisionEnter(const Collision& c) {
    if (!c.gameObject) return;
    GameObject& other = *c.gameObject;
    const std::string tag = other.tag(); // copied: the rules below may change the object
    if (tag == "Game Zone") return;      // the water carries the pirate all the time

    // Each rule is tested on its own, so a tag with two words gets both, in this order.
    if (has(tag, "Mine") && Explosion) {
        blast(other);
        // The touched part sits two levels below the whole mine.
        scene().remove(grandparent(other) ? grandparent(other) : &other);
        vibrate();
        finish();
    }
    if (has(tag, "Cannon") && Explosion) {
        blast(other);
        scene().remove(&other);
        playDeathSound(1);
        vibrate();
        finish();
    }
    if (has(tag, "Wood")) stun(other);
    if (has(tag, "Shark")) {
        playDeathSound(0);
        vibrate();
        finish(); // the shark swims on
    }
}

void Pirate::blast(const GameObject& at) {
    if (GameObject* tmpl = Explosion.get()) scene().instantiate(*tmpl, at.position(), tmpl->localRotation());
}

void Pirate::stun(GameObject& wood) {
    if (Click_Position_Manager* steering = manager ? manager->getComponent<Click_Position_Manager>() : nullptr)
        steering->stopPirate();
    // This piece cannot be touched a second time.
    if (BoxCollider* box = wood.getComponent<BoxCollider>()) scene().remove(box);
    playOn(gameObject().parent(), "Vuzivirir_Run_To_Idle");
    playOn(&gameObject(), "ESP-stunt");
    startRoutine(stunned());

    if (AudioSource* crack = wood.getComponent<AudioSource>()) crack->play();
    if (GameObject* pieces = wood.parent()) {
        playOn(pieces, "wood_Xplosion");
        for (size_t i = 0; i < pieces->childCount(); ++i)
            if (GameObject* ch = pieces->child(i); has(ch->name(), "Foam")) scene().remove(ch);
    }
    vibrate();
    if (GameObject* whole = grandparent(wood)) scene().remove(whole, 1.2f);
}

Routine Pirate::stunned() {
    setSteering(false);
    if (GameObject* s = stars.get()) s->setActive(true);
    if (RectTransform* overlay = canvasRect.get())
        if (CanvasCamera* shake = overlay->gameObject().getComponent<CanvasCamera>()) shake->ShakeCamera();
    co_await seconds(1.5f);
    if (GameObject* s = stars.get()) s->setActive(false);
    playOn(&gameObject(), "ESP-IDLE");
    // No new target is set: the pirate waits where it stopped for the next tap.
    setSteering(true);
}

void Pirate::setSteering(bool on) {
    if (Click_Position_Manager* steering = manager ? manager->getComponent<Click_Position_Manager>() : nullptr)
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

void Pirate::vibrate() {
    vibrateIfEnabled(scene());
}

void Pirate::playDeathSound(int type) {
    if (DeathSounds* sounds = deathSounds ? deathSounds->getComponent<DeathSounds>() : nullptr) sounds->playSound(type);
}

void Pirate::describe(Describe<Pirate>& d) {
    d.name("Pirate")
        .field("Explosion", &Pirate::Explosion)
        .field("manager", &Pirate::manager)
        .field("clickManager", &Pirate::clickManager)
        .field("stars", &Pirate::stars)
        .field("pirata", &Pirate::pirata)
        .field("timer", &Pirate::timer)
        .field("deathSounds", &Pirate::deathSounds)
        .field("canvasRect", &Pirate::canvasRect);
}
