#pragma once
// The shake request on the screen overlay. The pirate's stun and the big wave raise it; the
// camera rig's CameraShake takes it up in its next frame, so several requests before then make
// one shake. Kept header-only so the pirate mode can ask for a shake without linking the shell.
#include "engine/Behaviour.h"
#include "engine/TypeDesc.h"

class CanvasCamera : public Behaviour {
public:
    bool shake = false; ///< a shake has been asked for and not yet taken up

    /// Asks for a short shake of the view.
    void ShakeCamera() { shake = true; }

    static void describe(Describe<CanvasCamera>& d) {
        d.name("CanvasCamera").field("shake", &CanvasCamera::shake).op("ShakeCamera", &CanvasCamera::ShakeCamera);
    }
};
