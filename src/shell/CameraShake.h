#pragma once
// Turns a shake request on the screen overlay into a tenth of a second of strong Perlin noise on
// the virtual camera. The remaining time counts scaled game time, so a paused game holds its
// shake until time runs again; once it runs out the noise goes quiet.
#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

class CameraNoise;
class VirtualCamera;

class CameraShake : public Behaviour {
public:
    float ShakeDuration = 0.1f;          ///< seconds of game time a shake lasts
    float ShakeAmplitude = 15.2f;        ///< noise amplitude gain while shaking
    float ShakeFrequency = 16.0f;        ///< noise frequency gain while shaking
    float ShakeElapsedTime = 0;          ///< shake time left (it counts down)
    Ref<GameObject> canvas;              ///< the screen overlay carrying CanvasCamera
    Ref<::VirtualCamera> VirtualCamera;  ///< the camera to shake
    Ref<CameraNoise> virtualCameraNoise; ///< its noise stage, found before the first frame

    void start() override;
    void update() override;

    static void describe(Describe<CameraShake>& d);
};
