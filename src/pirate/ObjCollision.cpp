#include "pirate/ObjCollision.h"

#include "common/Tags.h"
#include "engine/media/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "pirate/WoodBreak.h"

void ObjCollision::onCollisionEnter(const Collision& c) {
    const std::string& other = c.gameObject->tag();
    const std::string& own = gameObject().tag();
    if (!has(other, tags::Obj) && !has(other, tags::Shark) && !has(other, tags::TokenWave)) return;

    // Mines are tested first, so a wood touched by a mine is removed at once and does not go
    // through breakWood.
    if (has(other, tags::Mine) || has(own, tags::Mine)) {
        if (Explosion && dad) {
            Vec3 at = dad->position();
            scene().instantiate(*Explosion, {at.x, blastHeight, at.z}, Explosion->localRotation());
        }
        if (dad) scene().remove(dad.get());
        return;
    }
    if (has(other, tags::Wood) || has(own, tags::Wood)) {
        GameObject* body = root ? root->child(1) : nullptr;
        breakWood(scene(), {.box = body ? body->getComponent<BoxCollider>() : nullptr,
                            .crack = gameObject().getComponent<AudioSource>(),
                            .pieces = root.get(),
                            .whole = dad.get(),
                            .foamDelay = foamDelay});
    }
}

void ObjCollision::describe(Describe<ObjCollision>& d) {
    d.GAME_FIELD(Explosion).GAME_FIELD(root).GAME_FIELD(dad).GAME_FIELD(blastHeight).GAME_FIELD(foamDelay);
}
