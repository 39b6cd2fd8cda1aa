#include "copters/Win_Script.h"

#include "engine/media/Animator.h"
#include "engine/scene/GameObject.h"

void Win_Script::showWinScreen(std::string winner) {
    if (!winScreen) return;
    if (auto* anim = winScreen->getComponent<Animator>()) anim->play("Win_Screen_" + winner);
}

void Win_Script::describe(Describe<Win_Script>& d) {
    d.GAME_FIELD(winScreen).GAME_OP(showWinScreen);
}
