#pragma once
// The shake request on the screen overlay. The pirate's stun and the big wave raise it; the
// camera rig's CameraShake takes it up in its next frame, so several requests before then make
// one shake. The pirate mode asks through this header alone: all it calls is inline, and only
// the description for scene files lives with the shell.
#include "engine/scene/Behaviour.h"

class CanvasCamera : public Behaviour {
public:
    bool shake = false; ///< a shake has been asked for and not yet taken up

    /// Asks for a short shake of the view.
    void ShakeCamera() { shake = true; }

    static void describe(Describe<CanvasCamera>& d);
};
