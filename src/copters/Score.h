#pragma once
// The points panel of the duel: both heroes' win tallies. Shown when the panel starts and again
// when the win screen asks. A tie credited both heroes; showing the tallies after it takes those
// two credits back, so a tie leaves the tallies as they were. That happens once, when the win
// screen asks: a match that starts with "isTie" still at 2 (a tie whose display never came)
// had its credits taken back already, so the panel's own first display corrects nothing.
#include "engine/scene/Behaviour.h"

class Text;

class Score : public Behaviour {
public:
    Ref<Text> ruvoScore; ///< Ruvo's tally
    Ref<Text> tasiScore; ///< Tasi's tally
    Ref<GameObject> ad;  ///< the advertisement object

    void start() override;
    /// Shows the tallies, correcting a tie first.
    void getScore();
    /// A check point of the advertisement pacing (bound in the duel scene).
    void ShowAd();

    static void describe(Describe<Score>& d);

private:
    void show();
};
