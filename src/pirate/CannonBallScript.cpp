#include "pirate/CannonBallScript.h"

#include "common/Tags.h"
#include "engine/media/AudioSource.h"
#include "engine/media/SoundClip.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "pirate/WoodBreak.h"

void CannonBallScript::update() {
    if (gameObject().position().y < lostDepth) removeWithWarning();
}

void CannonBallScript::blast() {
    if (!Explosion) return;
    // Only x and z come from the ball; the height is fixed, so a hit at y = 7 still shows its
    // blast at blastHeight.
    Vec3 at = gameObject().position();
    scene().instantiate(*Explosion, {at.x, blastHeight, at.z}, Explosion->localRotation());
}

void CannonBallScript::removeWithWarning() {
    if (warning) scene().remove(warning.get());
    scene().remove(&gameObject());
}

void CannonBallScript::onCollisionEnter(const Collision& c) {
    GameObject* other = c.gameObject;
    const std::string& tag = other->tag();
    // A tag can hold several words. Leaving out cannon tags keeps two balls that touch from
    // destroying each other.
    if (has(tag, tags::Obj) && !has(tag, tags::Cannon)) {
        objAbove = true;
        blast();
        GameObject* parent = other->parent();
        GameObject* hazard = parent ? parent->parent() : nullptr; // the whole mine or wood
        if (has(other->name(), tags::Wood)) {
            // The ball brings its own sound, and only the foam ring right under the wood goes.
            AudioSource* sound = parent ? parent->getComponent<AudioSource>() : nullptr;
            // The clip is changed before the source is handed to breakWood as the crack.
            if (sound) sound->clip = woodExplosion;
            breakWood(scene(), {.box = other->getComponent<BoxCollider>(),
                                .crack = sound,
                                .pieces = parent,
                                .whole = hazard,
                                .foamChild = 2});
        } else if (hazard) {
            scene().remove(hazard);
        }
        removeWithWarning();
    }
    if (has(tag, tags::TokenWave)) removeWithWarning();
    if (has(tag, tags::Shark)) {
        blast();
        removeWithWarning();
    }
}

void CannonBallScript::onTriggerEnter(const TriggerEntry& t) {
    // Only its own marker counts: a ball passing another ball's marker falls on.
    if (!has(t.gameObject->tag(), tags::Warning) || t.gameObject != warning.get()) return;
    if (!objAbove && splash) {
        Vec3 at = gameObject().position();
        // The splash is set 10 units beyond the marker in z: a marker at z = 30 gives 40.
        scene().instantiate(*splash, {at.x, at.y, warning->position().z + 10}, splash->localRotation());
    }
    removeWithWarning();
}

void CannonBallScript::describe(Describe<CannonBallScript>& d) {
    d.GAME_FIELD(Explosion)
        .GAME_FIELD(splash)
        .GAME_FIELD(woodExplosion)
        .GAME_FIELD(warning)
        .GAME_FIELD(objAbove);
    d.GAME_FIELD(blastHeight).GAME_FIELD(lostDepth);
}
