#pragma once
// Scrolls a foam strip's texture along its length at a steady pace of game time.
#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

class SpriteRenderer;

class Ship_Foam_Offset : public Behaviour {
public:
    float scrollSpeed = 0.2f; ///< texture widths per second of game time; fixed, not a scene setting
    Ref<SpriteRenderer> rend; ///< its own renderer, found before the first frame

    void start() override;
    void update() override;
};
