#pragma once
// The start of a pirate game: switches on the hazard spawner and the survival timer, both off
// in the scene until then.
#include "engine/scene/Behaviour.h"

class Start_Game : public Behaviour {
public:
    Ref<GameObject> spawnObjects; ///< carries the hazard spawner
    Ref<GameObject> timer;        ///< carries the survival timer

    /// Starts the game.
    void startGame();

    static void describe(Describe<Start_Game>& d);
};
