#include "pirate/MineBubbles.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

void MineBubbles::DestroyBubblesBubbles() {
    if (bubble) scene().remove(bubble.get());
}

void MineBubbles::describe(Describe<MineBubbles>& d) {
    d.GAME_FIELD(bubble).GAME_OP(DestroyBubblesBubbles);
}
