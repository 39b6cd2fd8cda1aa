#include "engine/physics/Rigidbody.h"

#include "engine/physics/Physics3D.h"
#include "engine/scene/GameObject.h"

Rigidbody::Rigidbody(const Rigidbody& o)
    : PhysicsPart(o), mass(o.mass), useGravity(o.useGravity), gravityScale(o.gravityScale),
      isKinematic(o.isKinematic), drag(o.drag), velocity(o.velocity) {}

Rigidbody::~Rigidbody() {
    if (Physics3D* w = world()) w->remove(*this);
}

void Rigidbody::describe(Describe<Rigidbody>& d) {
    d.name("Rigidbody")
        .field("mass", &Rigidbody::mass)
        .field("useGravity", &Rigidbody::useGravity)
        .field("gravityScale", &Rigidbody::gravityScale)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("drag", &Rigidbody::drag)
        .field("velocity", &Rigidbody::velocity);
}
