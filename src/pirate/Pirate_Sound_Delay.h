#pragma once
// Plays its object's sound once, 2.5 seconds of game time after the object first shows.
#include "engine/Behaviour.h"

class Pirate_Sound_Delay : public Behaviour {
public:
    void start() override;

    static void describe(Describe<Pirate_Sound_Delay>& d) { d.name("Pirate_Sound_Delay"); }

private:
    Routine playLater();
};
