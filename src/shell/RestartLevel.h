#pragma once
// The replay control: restarts the current scene 0.4 seconds after a tap, without a loading
// screen. In the duel it first clears the per-match credit flags.
#include "engine/scene/Behaviour.h"

class RestartLevel : public Behaviour {
public:
    void awake() override;
    /// What a tap on the control does (also callable from scene data and scripts).
    void restart();

    static void describe(Describe<RestartLevel>& d);

private:
    Routine restarting();
};
