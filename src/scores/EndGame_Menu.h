#pragma once
// The end-of-game menu of the pirate mode. It opens on the initials panel; confirming records the
// result (the three letters, the time the menu shows, the local date and time as its stamp) into
// the leaderboard, remembers it as the newest result ("NewName", "NewScore", "NewTimeStamp") and
// swaps the initials panel for the score table, which marks it.
#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

class Text;

class EndGame_Menu : public Behaviour {
public:
    Ref<GameObject> HighScores;                          ///< the score table (carries EndGame_HighScores)
    Ref<GameObject> Initials;                            ///< the initials panel
    Ref<GameObject> supportObject;                       ///< template copied into the scene on confirming
    Ref<Text> points;                                    ///< the final time as the menu shows it ("0042")
    Ref<Text> firstInitial, secondInitial, thirdInitial; ///< the letter columns, left to right

    /// Records the result and opens the table (the confirm button).
    void showButtons();

    static void describe(Describe<EndGame_Menu>& d);
};
