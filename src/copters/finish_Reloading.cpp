#include "copters/finish_Reloading.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

void finish_Reloading::finishReloading() {
    if (!button) return;
    if (auto* image = button->getComponent<Image>()) image->setEnabled(true);
}

void finish_Reloading::describe(Describe<finish_Reloading>& d) {
    d.GAME_FIELD(button).GAME_OP(finishReloading);
}
