#pragma once
// Start-up of a scene that can show advertisements: the game runs at 60 frames a second and the
// advertising service is initialised (nothing waits for it to finish).
#include "engine/scene/Behaviour.h"

class initializeAdMob : public Behaviour {
public:
    void start() override;

    static void describe(Describe<initializeAdMob>& d);
};
