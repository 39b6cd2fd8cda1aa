#include "pirate/CannonBallScript.h"

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SoundClip.h"

#include <string>

namespace {
// A ball whose marker was cleared before it arrived falls through the water; once it is this
// far below it can meet nothing any more and goes, so lost balls never pile up.
constexpr float kLostDepth = -40;

bool has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }
} // namespace

void CannonBallScript::update() {
    if (gameObject().position().y < kLostDepth) removeWithWarning();
}

void CannonBallScript::blast() {
    if (!Explosion) return;
    Vec3 at = gameObject().position();
    scene().instantiate(*Explosion, {at.x, 2, at.z}, Explosion->localRotation());
}

void CannonBallScript::removeWithWarning() {
    if (warning) scene().remove(warning.get());
    scene().remove(&gameObject());
}

void CannonBallScript::onCollisionEnter(const Collision& c) {
    GameObject* other = c.gameObject;
    const std::string& tag = other->tag();
    if (has(tag, "Obj") && !has(tag, "Cannon")) {
        objAbove = true;
        blast();
        GameObject* parent = other->parent();
        GameObject* hazard = parent ? parent->parent() : nullptr; // the whole mine or wood
        if (has(other->name(), "Wood")) {
            if (auto* box = other->getComponent<BoxCollider>()) scene().remove(box);
            if (parent) {
                if (auto* anim = parent->getComponent<Animator>()) anim->play("wood_Xplosion");
                if (auto* sound = parent->getComponent<AudioSource>()) {
                    sound->clip = woodExplosion;
                    sound->play();
                }
                if (GameObject* foam = parent->child(2)) scene().remove(foam);
            }
            if (hazard) scene().remove(hazard, 1.2f); // the break plays out first
        } else if (hazard) {
            scene().remove(hazard);
        }
        removeWithWarning();
    }
    if (has(tag, "TokenWave")) removeWithWarning();
    if (has(tag, "Shark")) {
        blast();
        removeWithWarning();
    }
}

void CannonBallScript::onTriggerEnter(const TriggerEntry& t) {
    // Only its own marker counts: a ball passing another ball's marker falls on.
    if (!has(t.gameObject->tag(), "Warning") || t.gameObject != warning.get()) return;
    if (!objAbove && splash) {
        Vec3 at = gameObject().position();
        scene().instantiate(*splash, {at.x, at.y, warning->position().z + 10}, splash->localRotation());
    }
    removeWithWarning();
}

void CannonBallScript::describe(Describe<CannonBallScript>& d) {
    d.name("CannonBallScript")
        .field("Explosion", &CannonBallScript::Explosion)
        .field("splash", &CannonBallScript::splash)
        .field("woodExplosion", &CannonBallScript::woodExplosion)
        .field("warning", &CannonBallScript::warning)
        .field("objAbove", &CannonBallScript::objAbove);
}
