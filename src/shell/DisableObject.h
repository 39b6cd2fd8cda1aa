#pragma once
// Lets an object's own animation hide it (an event calling `disableMe`), for effects that are
// only ever switched on.
#include "engine/scene/Behaviour.h"

class DisableObject : public Behaviour {
public:
    /// Deactivates this object.
    void disableMe();

    static void describe(Describe<DisableObject>& d);
};
