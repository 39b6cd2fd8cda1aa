#pragma once
// Lets an object's own animation remove it (an event calling `destoyMe` at the clip's end).
#include "engine/scene/Behaviour.h"

class DeleteObject : public Behaviour {
public:
    /// Removes this object from the scene.
    void destoyMe(); // spelled as the content files name it

    static void describe(Describe<DeleteObject>& d);
};
