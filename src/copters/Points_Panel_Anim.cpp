#include "copters/Points_Panel_Anim.h"

#include "engine/media/Animator.h"
#include "engine/scene/GameObject.h"

void Points_Panel_Anim::startAnimation() {
    if (!pointsPanel) return;
    if (auto* anim = pointsPanel->getComponent<Animator>()) anim->setEnabled(true);
}

void Points_Panel_Anim::describe(Describe<Points_Panel_Anim>& d) {
    d.GAME_FIELD(pointsPanel).GAME_OP(startAnimation);
}
