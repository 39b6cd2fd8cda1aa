#pragma once
// Shows the winner's page of the win screen; the winner's celebration calls it with the hero's
// name.
#include "engine/scene/Behaviour.h"

#include <string>

class Win_Script : public Behaviour {
public:
    Ref<GameObject> winScreen; ///< the win screen: one animation state per winner

    /// Plays "Win_Screen_" followed by `winner` on the win screen.
    void showWinScreen(std::string winner);

    static void describe(Describe<Win_Script>& d);
};
