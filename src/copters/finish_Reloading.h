#pragma once
// On a fire button's reload display: when the display ends, the button's picture shows again.
#include "engine/scene/Behaviour.h"

class finish_Reloading : public Behaviour {
public:
    Ref<GameObject> button; ///< the fire button

    /// Enables the button's image.
    void finishReloading();

    static void describe(Describe<finish_Reloading>& d);
};
