#pragma once
// Keeps an orthographic camera's picture at least `width` world units wide on every screen shape:
// on a screen narrower than the scene was framed for (4:3, 5:4) the camera sees more, upwards,
// with its bottom edge where it was, so what stands at the sides (the duel's copters) stays
// whole and the ground stays at the bottom. On wider screens it keeps its own framing.
#include "engine/scene/Behaviour.h"

class Keep_Width_Camera : public Behaviour {
public:
    float width = 0; ///< world units that always stay in view, centred on the camera

    void awake() override;
    void lateUpdate() override;

    static void describe(Describe<Keep_Width_Camera>& d);

private:
    void fit();
    float baseSize_ = 0; // the camera's own half height
    float baseY_ = 0;    // and its own height, local
};
