#pragma once
// Keeps a flat picture or label squarely turned to the main camera: after everything has moved,
// its forward axis points along the line from the camera through the object, with its up axis
// as near to world up as that allows, so its visible side (along -forward) is always seen.
#include "engine/scene/Behaviour.h"

class Face_Camera : public Behaviour {
public:
    void lateUpdate() override;
};
