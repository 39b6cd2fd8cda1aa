#pragma once
// The mob schedule of the duel's sky, on the sky panel: 3 seconds after the panel starts and then
// every 12 seconds, one mob of a kind drawn anew (witch, pirate or robot) sets off across the sky.
// How a mob flies and when it leaves is its own animation's business; the schedule never removes
// one. Disabling the behaviour (the end of a match) stops the schedule for good.
#include "engine/scene/Behaviour.h"

#include <vector>

class Instance_Mobs : public Behaviour {
public:
    std::vector<Ref<GameObject>> npc; ///< mob templates; entries 0, 1 and 2 are drawn from
    RoutineHandle routine;            ///< the running schedule

    void start() override;
    void onDisable() override;
    /// The endless schedule.
    Routine spawnNpc();

    static void describe(Describe<Instance_Mobs>& d);

private:
    void spawn(int kind);
};
