#include "scores/EndGame_Menu.h"

#include "common/TimeStamp.h"
#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TypeDesc.h"
#include "engine/ui/Text.h"
#include "scores/EndGame_HighScores.h"
#include "scores/LeaderBoard.h"
#include "scores/ScoreText.h"

namespace {
std::string textOf(const Ref<Text>& t) {
    return t ? t->text : std::string();
}
} // namespace

void EndGame_Menu::showButtons() {
    if (supportObject) scene().instantiate(*supportObject);

    std::string stamp = timeStampNow(scene());
    std::string name = textOf(firstInitial) + textOf(secondInitial) + textOf(thirdInitial);
    std::string shown = textOf(points);
    std::optional<int> score = readScore(shown);
    if (!score)
        scene().log().warning("the end menu's time \"" + shown +
                              "\" is not a number; the result is recorded with 0 seconds");

    {
        // The newest result and the table it went into reach the store together.
        PreferenceStore::Batch together(scene().prefs());
        scene().prefs().setString("NewName", name);
        scene().prefs().setString("NewScore", shown);
        scene().prefs().setString("NewTimeStamp", stamp);
        LeaderBoard::Record(scene().prefs(), name, score.value_or(0), stamp);
    }

    if (HighScores) {
        if (auto* table = HighScores->getComponent<EndGame_HighScores>()) table->pausedGame = false;
        HighScores->setActive(true);
    }
    if (Initials) Initials->setActive(false);
}

void EndGame_Menu::describe(Describe<EndGame_Menu>& d) {
    d.GAME_FIELD(HighScores).GAME_FIELD(Initials).GAME_FIELD(supportObject).GAME_FIELD(points);
    d.GAME_FIELD(firstInitial).GAME_FIELD(secondInitial).GAME_FIELD(thirdInitial).GAME_OP(showButtons);
}
