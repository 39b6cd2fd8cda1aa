/*
 * Lets scene files set the pending flag and call the request.
 */
#include "shell/CanvasCamera.h"

void CanvasCamera::describe(Describe<CanvasCamera>& d) {
    d.FIELD(shake).OP(ShakeCamera);
}
