#pragma once
// Picks the camera for the device: "iPad" tablets (the model text contains "iPad", exact case)
// get a camera framed for their 4:3 screen, every other device the normal one.
#include "engine/scene/Behaviour.h"

class Ipad_Camera_Configuration : public Behaviour {
public:
    Ref<GameObject> normalCamera; ///< used on every other device
    Ref<GameObject> ipadCamera;   ///< used on "iPad" devices

    void awake() override;

    static void describe(Describe<Ipad_Camera_Configuration>& d);
};
