#include "shell/CameraShake.h"

#include "engine/CameraNoise.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/VirtualCamera.h"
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
    d.FIELD(ShakeElapsedTime).FIELD(canvas).FIELD(VirtualCamera).FIELD(virtualCameraNoise);
}
