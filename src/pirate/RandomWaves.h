#pragma once
// Switches on its first child (a wave effect that hides itself when done) every 2 to 5 seconds
// of game time, for as long as the object is active.
#include "engine/scene/Behaviour.h"

class RandomWaves : public Behaviour {
public:
    Vec2 waitRange{2, 5}; ///< game seconds between waves: drawn between the two values

    void start() override;

    static void describe(Describe<RandomWaves>& d);

private:
    Routine enalbeWaves(); // spelled as the content files name it
};
