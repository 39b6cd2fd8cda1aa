/*
 * Takes the bubbles effect out of the scene on request, if one is set.
 */
#include "pirate/MineBubbles.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

void MineBubbles::DestroyBubblesBubbles() {
    if (bubble) scene().remove(bubble.get());
}

void MineBubbles::describe(Describe<MineBubbles>& d) {
    d.FIELD(bubble).OP(DestroyBubblesBubbles);
}
