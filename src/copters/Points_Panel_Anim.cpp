/*
 * Switches on the Animator of the object in pointsPanel, doing nothing when the object or the
 * component is missing.
 */
#include "copters/Points_Panel_Anim.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"

void Points_Panel_Anim::startAnimation() {
    if (!pointsPanel) return;
    if (auto* anim = pointsPanel->getComponent<Animator>()) anim->setEnabled(true);
}

void Points_Panel_Anim::describe(Describe<Points_Panel_Anim>& d) {
    d.FIELD(pointsPanel).OP(startAnimation);
}
