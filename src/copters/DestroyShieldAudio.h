#pragma once
// The sound of a shield bursting, on an object of its own: it goes 2 seconds after it comes.
#include "engine/scene/Behaviour.h"

class DestroyShieldAudio : public Behaviour {
public:
    void start() override;

    static void describe(Describe<DestroyShieldAudio>& d);
};
