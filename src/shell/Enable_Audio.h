#pragma once
// Clears the listener pause when its scene starts, so a scene restarted from a paused game is
// heard again.
#include "engine/scene/Behaviour.h"

class Enable_Audio : public Behaviour {
public:
    void start() override;
};
