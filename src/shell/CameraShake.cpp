#include "shell/CameraShake.h"

#include "engine/core/Time.h"
#include "engine/scene/CameraNoise.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/VirtualCamera.h"
#include "shell/CanvasCamera.h"

void CameraShake::start() {
    if (::VirtualCamera* cam = VirtualCamera.get()) virtualCameraNoise.reset(cam->noise());
}

void CameraShake::update() {
    // The request is taken up even when there is nothing to shake, so it never piles up.
    if (GameObject* overlay = canvas.get())
        if (CanvasCamera* request = overlay->getComponent<CanvasCamera>(); request && request->shake) {
            ShakeElapsedTime = ShakeDuration;
            request->shake = false;
        }
    CameraNoise* noise = virtualCameraNoise.get();
    if (!VirtualCamera || !noise) return;
    if (ShakeElapsedTime > 0) {
        noise->amplitudeGain = ShakeAmplitude;
        noise->frequencyGain = ShakeFrequency;
        ShakeElapsedTime -= scene().time().deltaTime();
    } else {
        // The frequency is left where it was: with no amplitude it does not show.
        noise->amplitudeGain = 0;
        ShakeElapsedTime = 0;
    }
}

void CameraShake::describe(Describe<CameraShake>& d) {
    d.GAME_FIELD(ShakeElapsedTime)
        .GAME_FIELD(canvas)
        .GAME_FIELD(VirtualCamera)
        .GAME_FIELD(virtualCameraNoise);
}
