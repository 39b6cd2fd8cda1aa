#pragma once
// A virtual camera: a placement for a real camera (by default the main camera), kept on its own
// scene object. After every behaviour's `update` it puts the camera at its own world position
// and rotation, shaken by the `CameraNoise` stage on the same object if that is enabled. The
// rig itself (where this object is, what moves it) is scene content. Without a camera to drive
// it does nothing.
#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

class Camera;
class CameraNoise;

/// Places a camera at this object, plus its noise stage's shake.
class VirtualCamera : public Behaviour {
public:
    Ref<Camera> camera; ///< the driven camera; empty: the main camera

    /// The Perlin-noise stage on this object, or null.
    CameraNoise* noise() const;
    /// The camera driven now, or null.
    Camera* drivenCamera() const;

    void lateUpdate() override;

    static void describe(Describe<VirtualCamera>& d);

private:
    bool warned_ = false;
};
