#include "shell/CanvasCamera.h"

void CanvasCamera::describe(Describe<CanvasCamera>& d) {
    d.GAME_FIELD(shake).GAME_OP(ShakeCamera);
}
