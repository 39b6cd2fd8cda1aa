#pragma once
// The words that help a player of the pirate scene, and the screen kept clear for the end menu.
// Before the start a line says how to play. While a game runs, a player who has never yet
// survived `learntAfter` seconds is told to keep moving (someone who taps once and waits is hit
// within seconds); the first game that lasts that long stores so in the preference store, and
// the hint is not shown again. While the end menu shows (after a game, or paused), neither hint
// nor the `hud` pictures and labels (the timer's plate at the top, the shark signs at the edges)
// are drawn, so nothing shows through it or sticks out of it. The end menu in its paused form
// (`pausedForm` showing) hides what only makes sense after a game (`notWhilePaused`: "You
// survived", the gap before the last row, which in the paused form follows on from the fifth).
#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

#include <vector>

class Graphic;

class Survival_Hints : public Behaviour {
public:
    /// Preference-store integer: 1 once a game has lasted `learntAfter` seconds.
    static constexpr const char* kLearntKey = "MoveHintLearnt";

    Ref<GameObject> timer;         ///< carries the survival `Timer`
    Ref<GameObject> startHint;     ///< how to play, shown until the game starts
    Ref<GameObject> moveHint;      ///< "keep moving", shown while a game runs until it is learnt
    Ref<GameObject> endMenu;       ///< the end menu (also the pause menu's table)
    std::vector<Ref<Graphic>> hud; ///< not drawn while the end menu shows (timer, shark signs)
    Ref<GameObject> pausedForm;    ///< shown with the end menu only when it is the pause menu
    std::vector<Ref<GameObject>> notWhilePaused; ///< hidden while `pausedForm` shows
    float learntAfter = 15;                      ///< game seconds survived that count as having learnt it

    void start() override;
    void lateUpdate() override;

    static void describe(Describe<Survival_Hints>& d);

private:
    bool started_ = false; ///< the timer has run in this scene
    bool learnt_ = false;
};
