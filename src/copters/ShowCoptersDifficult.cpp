/*
 * Activates the difficulty panel on request and does nothing when no panel is set.
 */
#include "copters/ShowCoptersDifficult.h"

#include "engine/GameObject.h"

void ShowCoptersDifficult::showDifficultyPanel() {
    if (dPanel) dPanel->setActive(true);
}

void ShowCoptersDifficult::describe(Describe<ShowCoptersDifficult>& d) {
    d.FIELD(dPanel).OP(showDifficultyPanel);
}
