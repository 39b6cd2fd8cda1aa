#include "pirate/Ship_Foam_Offset.h"

#include "engine/core/Time.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

void Ship_Foam_Offset::start() {
    rend.reset(gameObject().getComponent<SpriteRenderer>());
}

void Ship_Foam_Offset::update() {
    if (SpriteRenderer* r = rend.get()) r->textureOffset = {scene().time().time() * scrollSpeed, 0.01f};
}
