#include "pirate/ObjCollision.h"

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

#include <string>

namespace {
bool has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }
} // namespace

void ObjCollision::onCollisionEnter(const Collision& c) {
    const std::string& other = c.gameObject->tag();
    const std::string& own = gameObject().tag();
    if (!has(other, "Obj") && !has(other, "Shark") && !has(other, "TokenWave")) return;

    if (has(other, "Mine") || has(own, "Mine")) {
        if (Explosion && dad) {
            Vec3 at = dad->position();
            scene().instantiate(*Explosion, {at.x, 2, at.z}, Explosion->localRotation());
        }
        if (dad) scene().remove(dad.get());
        return;
    }
    if (has(other, "Wood") || has(own, "Wood")) {
        if (root) {
            if (GameObject* body = root->child(1))
                if (auto* box = body->getComponent<BoxCollider>()) scene().remove(box);
            for (size_t i = 0; i < root->childCount(); ++i)
                if (has(root->child(i)->name(), "Foam")) scene().remove(root->child(i), 0.01f);
            if (auto* anim = root->getComponent<Animator>()) anim->play("wood_Xplosion");
        }
        if (auto* crack = gameObject().getComponent<AudioSource>()) crack->play();
        if (dad) scene().remove(dad.get(), 1.2f); // the break plays out first
    }
}
