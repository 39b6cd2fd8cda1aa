#pragma once
// Plays its object's sound once, a moment (2.5 seconds of game time) after the object first shows.
#include "engine/scene/Behaviour.h"

class Pirate_Sound_Delay : public Behaviour {
public:
    float delay = 2.5f; ///< game seconds from the first frame to the sound

    void start() override;

    static void describe(Describe<Pirate_Sound_Delay>& d);

private:
    Routine playLater();
};
