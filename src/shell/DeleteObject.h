#pragma once
// Lets an object's own animation remove it (an event calling `destoyMe` at the clip's end).
#include "engine/Behaviour.h"

class DeleteObject : public Behaviour {
public:
    /// Removes this object from the scene.
    void destoyMe();
    static void describe(Describe<DeleteObject>& d) { d.name("DeleteObject").op("destoyMe", &DeleteObject::destoyMe); }
};
