#pragma once
// A hint about the keys (the duel's "hold A"): its label shows only where a keyboard is in use
// (not once the player plays on a touch screen) and not while the game is paused, where the
// shade would leave it standing out over the dimmed controls.
#include "engine/scene/Behaviour.h"

class Key_Hint : public Behaviour {
public:
    void start() override;
    void lateUpdate() override;
};
