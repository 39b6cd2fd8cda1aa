#pragma once
// The score table of the pirate mode's end and pause menus. Each time it is shown it fills
// itself, in one of two forms:
// - after a finished game: the top five rows and a last-position row, which shows the newest
//   result with its rank when that ranks below fifth (else the sixth entry). The newest result
//   (the one "NewName", "NewScore" and "NewTimeStamp" describe) is marked once per scene: its
//   icon, and the name's "Names Scale" animation in the top three or the red bar below them.
//   The replay button shows.
// - paused (`pausedGame` set before showing it): the top six rows, nothing marked, the sixth
//   right under the fifth; the continue button shows. Showing it clears the flag.
// A "NewScore" that is not a number (a store edited by hand or written by an older build) marks
// nothing and is logged once.
#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

#include <memory>
#include <string>
#include <vector>

class Animator;
class Image;
class Sprite;
class Text;

class EndGame_HighScores : public Behaviour {
public:
    std::vector<Ref<Text>> names;         ///< name column of rows 0 to 5 (5: the last-position row)
    std::vector<Ref<Text>> points;        ///< score column of rows 0 to 5
    std::vector<Ref<GameObject>> newIcon; ///< new-result markers of rows 0 to 5
    std::vector<Ref<Image>> bars;         ///< row backgrounds of rows 3, 4 and the last-position row
    Ref<Text> lasPosition; ///< rank shown in the last-position row (spelled as the content files name it)
    std::shared_ptr<const Sprite> redBar; ///< marks the new result's bar
    Ref<GameObject> continueButton;       ///< shown in the paused form only
    Ref<GameObject> replayButton;         ///< shown after a finished game only
    bool oneTime = true;                  ///< the newest result has not been marked in this scene yet
    bool pausedGame = false;              ///< the next showing is the paused form
    /// The last-position row, and how far it moves up in the paused form: there it is simply the
    /// sixth and follows the fifth without the gap that sets a lower rank apart.
    Ref<GameObject> lastRow;
    float pausedRowStep = 0;

    void onEnable() override;
    void update() override;
    /// The paused form: entries 0 to 5 in rows 0 to 5.
    void loadPauseScores();
    /// The end-of-game form, marking the newest result.
    void loadNewHighScores();

    static void describe(Describe<EndGame_HighScores>& d);

private:
    void setRow(int row, const std::string& name, int score);
    Animator* nameAnimator(int row) const;
    void playNamesScale();
    int scaleRow_ = -1; // a top-three row whose name still has to start its animation
    void markBar(size_t bar, bool nativeSize);
    void activateIcon(int row);
    bool reportedShape_ = false;
    bool rowRaised_ = false; // the last-position row stands where the paused form has it
    void raiseLastRow(bool raised);
    void reportShape(const std::string& what);
};
