#pragma once
// Makes a flight through the duel's sky mirror-fair: each copy (a mob, a power-up bubble) flies
// its own animation's path either as drawn or mirrored left for right, each way equally likely
// (one draw when it starts), so that nothing in the sky comes more often from one hero's side
// than from the other's. Mirrored, the x its animation writes is turned about the sky's middle
// after each animation step, and, with `turnAround`, the copy's picture and parts face the other
// way too. A path its animation no longer moves (a shot witch) stays where it is.
#include "engine/scene/Behaviour.h"

class Mirror_Flight : public Behaviour {
public:
    bool turnAround = true; ///< also turn the picture and its parts around (not for round bubbles)
    bool mirrored = false;  ///< this copy flies the mirrored path (drawn when it starts)

    void start() override;
    void lateUpdate() override;

    static void describe(Describe<Mirror_Flight>& d);

private:
    float written_ = 0; // the x this behaviour set last
};
