#include "pirate/Ship_Foam_Offset.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"

void Ship_Foam_Offset::start() {
    rend.reset(gameObject().getComponent<SpriteRenderer>());
}

void Ship_Foam_Offset::update() {
    if (SpriteRenderer* r = rend.get()) r->textureOffset = {scene().time().time() * scrollSpeed, 0.01f};
}
