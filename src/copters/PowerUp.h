#pragma once
// The touchable part of a power-up bubble (its name holds "Bubble", so shots leave the contact to
// it): the shot that touches it is used up and its hero collects the bubble, once.
#include "engine/scene/Behaviour.h"

class PowerUp_Spawner;

class PowerUp : public Behaviour {
public:
    Ref<PowerUp_Spawner> spawner; ///< the scene's spawner, found when the bubble starts

    void start() override;
    void onTriggerEnter2D(const TriggerEntry2D& t) override;

    static void describe(Describe<PowerUp>& d);
};
