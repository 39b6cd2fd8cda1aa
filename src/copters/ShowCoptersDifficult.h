#pragma once
// The menu's way into a duel: shows the difficulty panel, where the players pick a level.
#include "engine/scene/Behaviour.h"

class ShowCoptersDifficult : public Behaviour {
public:
    Ref<GameObject> dPanel; ///< the difficulty panel

    /// Shows the panel.
    void showDifficultyPanel();

    static void describe(Describe<ShowCoptersDifficult>& d);
};
