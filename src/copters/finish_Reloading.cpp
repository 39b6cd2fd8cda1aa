/*
 * Switches the fire button's Image back on when called by name; without a button or Image nothing
 * happens.
 */
#include "copters/finish_Reloading.h"

#include "engine/GameObject.h"
#include "engine/Image.h"

void finish_Reloading::finishReloading() {
    if (!button) return;
    if (auto* image = button->getComponent<Image>()) image->setEnabled(true);
}

void finish_Reloading::describe(Describe<finish_Reloading>& d) {
    d.FIELD(button).OP(finishReloading);
}
