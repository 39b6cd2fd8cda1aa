#pragma once
// Keeps a figure of the two heroes busy: every 2 seconds it plays one of three idle animations,
// drawn at random.
#include "engine/scene/Behaviour.h"

#include <string>
#include <vector>

class RuvoTasiRandomAnim : public Behaviour {
public:
    /// States of the figure's animation player; entries 0, 1 and 2 are drawn from.
    std::vector<std::string> animNames{"ruvo-tasi_Idle", "ruvo-tasi_happy", "ruvo-tasi_happy2"};

    void start() override;
    /// The endless idle loop.
    Routine playRandomAnimations();

    static void describe(Describe<RuvoTasiRandomAnim>& d);
};
