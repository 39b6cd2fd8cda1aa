#include "scores/EndGame_HighScores.h"

#include "engine/core/Log.h"
#include "engine/media/Animator.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TypeDesc.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scores/LeaderBoard.h"
#include "scores/ScoreText.h"

#include <optional>

namespace {
constexpr int kRows = 6; // five top rows and the last-position row
constexpr int kLastRow = 5;
} // namespace

void EndGame_HighScores::reportShape(const std::string& what) {
    if (reportedShape_) return;
    reportedShape_ = true;
    scene().log().error("the score table " + gameObject().path() + " has no " + what +
                        "; give it six rows, six icons and three bars");
}

void EndGame_HighScores::setRow(int row, const std::string& name, int score) {
    // A negative row would wrap to a huge index and fail the size test instead of reading outside
    // the list.
    auto r = static_cast<size_t>(row);
    if (r < names.size() && names[r])
        names[r]->text = name;
    else
        reportShape("name label for row " + std::to_string(row));
    if (r < points.size() && points[r])
        points[r]->text = std::to_string(score);
    else
        reportShape("score label for row " + std::to_string(row));
}

void EndGame_HighScores::activateIcon(int row) {
    auto r = static_cast<size_t>(row);
    if (r < newIcon.size() && newIcon[r])
        newIcon[r]->setActive(true);
    else
        reportShape("new-result icon for row " + std::to_string(row));
}

void EndGame_HighScores::markBar(size_t bar, bool nativeSize) {
    if (bar >= bars.size() || !bars[bar]) {
        reportShape("bar " + std::to_string(bar));
        return;
    }
    bars[bar]->sprite = redBar;
    if (nativeSize) bars[bar]->setNativeSize();
}

Animator* EndGame_HighScores::nameAnimator(int row) const {
    auto r = static_cast<size_t>(row);
    return r < names.size() && names[r] ? names[r]->gameObject().getComponent<Animator>() : nullptr;
}

// The name's animation player sits below the table: when the table is being shown it is switched
// on after the table fills itself, which starts its default state. So the new name's animation is
// played once the player is on, in this frame's update at the latest.
void EndGame_HighScores::playNamesScale() {
    Animator* a = nameAnimator(scaleRow_);
    if (!a) {
        // With no animator to wait for, the request is dropped; otherwise `update` would look for
        // it again in every frame.
        scaleRow_ = -1;
        return;
    }
    // `scaleRow_` stays set here, which is what makes `update` try again.
    if (!a->isActiveAndEnabled()) return;
    a->play("Names Scale");
    scaleRow_ = -1;
}

void EndGame_HighScores::update() {
    if (scaleRow_ >= 0) playNamesScale();
}

void EndGame_HighScores::raiseLastRow(bool raised) {
    GameObject* row = lastRow.get();
    if (!row || raised == rowRaised_) return;
    Vec3 p = row->localPosition();
    p.y += raised ? pausedRowStep : -pausedRowStep;
    row->setLocalPosition(p);
    rowRaised_ = raised;
}

void EndGame_HighScores::onEnable() {
    raiseLastRow(pausedGame);
    if (pausedGame) {
        loadPauseScores();
        if (continueButton) continueButton->setActive(true);
        if (replayButton) replayButton->setActive(false);
        pausedGame = false;
    } else {
        loadNewHighScores();
        if (continueButton) continueButton->setActive(false);
        if (replayButton) replayButton->setActive(true);
    }
}

void EndGame_HighScores::loadPauseScores() {
    for (int r = 0; r < kRows; ++r) {
        LeaderBoard::ScoreEntry e = LeaderBoard::GetEntry(scene().prefs(), r);
        setRow(r, e.name, e.score);
    }
    if (lasPosition) lasPosition->text = std::to_string(kRows); // not a lower rank shown before
}

void EndGame_HighScores::loadNewHighScores() {
    const std::string newName = scene().prefs().getString("NewName", "");
    const std::string newScoreText = scene().prefs().getString("NewScore", "");
    const std::string newStamp = scene().prefs().getString("NewTimeStamp", "");
    std::optional<int> newScore = readScore(newScoreText);
    if (!newScore)
        scene().log().warning("the stored newest result's score \"" + newScoreText +
                              "\" is not a number; the table marks no new result");

    for (int i = 0; i < LeaderBoard::EntryCount; ++i) {
        LeaderBoard::ScoreEntry e = LeaderBoard::GetEntry(scene().prefs(), i);
        const std::string shown = e.name.empty() ? "???" : e.name;
        const bool isNew = newScore && e.score == *newScore && shown == newName && e.timeStamp == newStamp;
        if (i < kLastRow) {
            if (isNew && oneTime) {
                activateIcon(i);
                oneTime = false;
                if (i <= 2) {
                    scaleRow_ = i;
                    playNamesScale();
                } else {
                    markBar(static_cast<size_t>(i - 3), false);
                }
            }
            setRow(i, shown, e.score);
            continue;
        }
        // The last-position row: the newest result with its rank, else the next entry down.
        if (isNew && oneTime) {
            activateIcon(kLastRow);
            markBar(2, true);
            oneTime = false;
        }
        if (lasPosition) lasPosition->text = std::to_string(i + 1);
        setRow(kLastRow, shown, e.score);
        if (isNew || !oneTime) break;
    }
}

void EndGame_HighScores::describe(Describe<EndGame_HighScores>& d) {
    d.GAME_FIELD(names)
        .GAME_FIELD(points)
        .GAME_FIELD(newIcon)
        .GAME_FIELD(bars)
        .GAME_FIELD(lasPosition)
        .GAME_FIELD(redBar);
    d.GAME_FIELD(continueButton)
        .GAME_FIELD(replayButton)
        .GAME_FIELD(pausedGame)
        .GAME_FIELD(lastRow)
        .GAME_FIELD(pausedRowStep);
}
