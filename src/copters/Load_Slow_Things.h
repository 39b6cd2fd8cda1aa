#pragma once
// Readies the duel's pause screens as the duel starts: the win screen (the pause backdrop) and
// the pause menu are shown once with their animations and the win screen's end-of-match
// behaviour switched off; two seconds later the backdrop's two are switched back on and it is
// hidden again, and this behaviour removes itself. The pause menu stays active from then on.
#include "engine/scene/Behaviour.h"

class Load_Slow_Things : public Behaviour {
public:
    Ref<GameObject> pausePanel; ///< the duel's win screen, as the pause uses it
    Ref<GameObject> pauseMenu;  ///< the duel's pause menu

    void awake() override;

    static void describe(Describe<Load_Slow_Things>& d);

private:
    Routine settle();
};
