#include "pirate/BigWaveScript.h"

#include "common/Tags.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "pirate/SharkInstatiation.h"

void BigWaveScript::onCollisionEnter(const Collision& c) {
    if (c.gameObject) meet(*c.gameObject);
}

void BigWaveScript::onTriggerEnter(const TriggerEntry& t) {
    if (t.gameObject && has(t.gameObject->tag(), tags::Warning)) scene().remove(t.gameObject);
}

void BigWaveScript::meet(GameObject& other) {
    // Both tests are made: a tag may carry both words.
    if (has(other.tag(), tags::Shark)) {
        // The touched object is the shark's collider; its parent is the shark.
        GameObject* shark = other.parent();
        if (shark && bigSplash) {
            Vec3 at = shark->position();
            // Ground position comes from the shark, height from the template: a shark at (4, -2,
            // 9) and a template height of 0.5 give (4, 0.5, 9). It is read before restartShark()
            // is called.
            bigSplashPos = {at.x, bigSplash->localPosition().y, at.z};
            scene().instantiate(*bigSplash, bigSplashPos, Quat());
        }
        // A collider without a parent, or a parent without this component, is left alone.
        if (SharkInstatiation* s = shark ? shark->getComponent<SharkInstatiation>() : nullptr) {
            s->restartShark();
            s->closeDoors();
        }
    }
    if (has(other.tag(), tags::Warning)) scene().remove(&other);
}

void BigWaveScript::describe(Describe<BigWaveScript>& d) {
    d.GAME_FIELD(bigSplash).GAME_FIELD(bigSplashPos);
}
