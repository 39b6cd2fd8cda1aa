/*
 * Builds a state name from the winner's, so "Ruvo" plays "Win_Screen_Ruvo"; the Animator logs an
 * error if its controller lacks that state.
 */
#include "copters/Win_Script.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"

void Win_Script::showWinScreen(std::string winner) {
    if (!winScreen) return;
    if (auto* anim = winScreen->getComponent<Animator>()) anim->play("Win_Screen_" + winner);
}

void Win_Script::describe(Describe<Win_Script>& d) {
    d.FIELD(winScreen).OP(showWinScreen);
}
