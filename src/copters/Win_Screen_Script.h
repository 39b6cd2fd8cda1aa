#pragma once
// The win screen's first frame, right after a match ends: the sky is cleared of everything that
// is not named after a hero (mobs, explosions, leftovers; the heroes and their shots stay), the
// points panel shows the tallies, the power-ups go and no more mobs come.
#include "engine/scene/Behaviour.h"

class Win_Screen_Script : public Behaviour {
public:
    Ref<GameObject> GamePanel;      ///< the sky panel, with the mob schedule
    Ref<GameObject> powerUpSpawner; ///< the power-up spawner, removed with its bubbles
    Ref<GameObject> pointPanel;     ///< the points panel, with the tallies

    void start() override;

    static void describe(Describe<Win_Screen_Script>& d);
};
