#include "copters/ShowCoptersDifficult.h"

#include "engine/scene/GameObject.h"

void ShowCoptersDifficult::showDifficultyPanel() {
    if (dPanel) dPanel->setActive(true);
}

void ShowCoptersDifficult::describe(Describe<ShowCoptersDifficult>& d) {
    d.GAME_FIELD(dPanel).GAME_OP(showDifficultyPanel);
}
