#include "pirate/WoodBreak.h"

#include "common/Tags.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

void breakWood(Scene& scene, const WoodBreak& w) {
    if (w.box) scene.remove(w.box);
    if (Animator* anim = w.pieces ? w.pieces->getComponent<Animator>() : nullptr) anim->play("wood_Xplosion");
    if (w.crack) w.crack->play();
    if (GameObject* pieces = w.pieces) {
        // An index of 0 or more picks that child whatever its name.
        if (w.foamChild >= 0) {
            if (GameObject* foam = pieces->child(static_cast<size_t>(w.foamChild)))
                scene.remove(foam, w.foamDelay);
        } else {
            for (size_t i = 0; i < pieces->childCount(); ++i)
                if (GameObject* ch = pieces->child(i); has(ch->name(), tags::Foam))
                    scene.remove(ch, w.foamDelay);
        }
    }
    if (w.whole) scene.remove(w.whole, WoodBreak::sinkDelay);
}
