#include "pirate/MineBubbles.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

void MineBubbles::DestroyBubblesBubbles() {
    if (bubble) scene().remove(bubble.get());
}
