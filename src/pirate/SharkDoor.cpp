#include "pirate/SharkDoor.h"

#include "common/Tags.h"
#include "engine/media/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

bool SharkDoor::mirrored(const GameObject& g) {
    return has(g.name(), tags::Mirrored);
}

void SharkDoor::playOnLeaves(GameObject* leaf1, GameObject* leaf2, const char* state) {
    for (GameObject* leaf : {leaf1, leaf2}) {
        // A missing leaf, child or Animator skips that leaf only; the other still plays.
        GameObject* hinge = leaf ? leaf->child(0) : nullptr;
        if (Animator* a = hinge ? hinge->getComponent<Animator>() : nullptr) a->play(state);
    }
}

void SharkDoor::onCollisionEnter(const Collision& c) {
    GameObject* other = c.gameObject;
    if (!other || !has(other->name(), tags::Shark)) return;
    // The touching object is the shark's collider; the shark itself, its parent, names its kind.
    bool sharkMirrored = other->parent() && mirrored(*other->parent());
    bool gateMirrored = mirrored(gameObject());
    const char* state = "Shark Door Close";
    // Two unmarked names match just as two marked ones do; a collider without a parent counts as
    // unmirrored, so it opens only an unmirrored gate.
    if (sharkMirrored == gateMirrored) {
        if (GameObject* sign = signRef.get()) {
            if (auto* rect = sign->getComponent<RectTransform>())
                rect->setScreenPosition({signStartPosition.x, signStartPosition.y});
            else
                sign->setPosition(signStartPosition);
            sign->setActive(false);
        }
        state = "Shark Door";
    }
    playOnLeaves(door1.get(), door2.get(), state);
}

void SharkDoor::describe(Describe<SharkDoor>& d) {
    d.GAME_FIELD(door1).GAME_FIELD(door2).GAME_FIELD(signRef);
}
