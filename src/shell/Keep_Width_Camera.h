#pragma once
// Keeps a camera's picture at least as wide as it was framed on every screen shape: on a screen
// narrower than the scene was framed for (4:3, 5:4) the camera sees more, so what stands at the
// sides (the duel's copters, the pirate's ships) stays whole. On wider screens it keeps its own
// framing. It sits on the camera's object or on a rig (a `VirtualCamera`) that places the camera:
// a mode with a rig per device shape keeps each rig's own framing, the camera handed back with
// its own when a rig is switched off.
// - Orthographic: `width` world units stay in view, widening upwards, with the picture's bottom
//   edge where it was (the duel's ground stays at the bottom).
// - Perspective: the horizontal field of view of a screen `aspect` wide (width over height) is
//   kept, widening the vertical field of view about the camera's own axis.
#include "engine/scene/Behaviour.h"

class Camera;

class Keep_Width_Camera : public Behaviour {
public:
    float width = 0;  ///< orthographic: world units that always stay in view, centred on the camera
    float aspect = 0; ///< perspective: the screen shape whose horizontal view is kept

    void awake() override;
    void lateUpdate() override;
    /// Hands the camera back with its own framing (another rig may take it over).
    void onDisable() override;

    static void describe(Describe<Keep_Width_Camera>& d);

private:
    Camera* camera() const;
    void fit();
    float baseSize_ = 0; // the camera's own half height (orthographic)
    float baseY_ = 0;    // and its own height, local
    float baseFov_ = 0;  // its own vertical field of view (perspective)
};
