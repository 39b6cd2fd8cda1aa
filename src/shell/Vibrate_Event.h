#pragma once
// Vibrates the device once when scene content asks (a control, an animation event), unless the
// player switched vibration off.
#include "engine/scene/Behaviour.h"

class Vibrate_Event : public Behaviour {
public:
    void vibrate();

    static void describe(Describe<Vibrate_Event>& d);
};
