#include "engine/physics/Collider.h"

#include "engine/physics/Physics3D.h"
#include "engine/scene/GameObject.h"

Collider::Collider(const Collider& o)
    : PhysicsPart(o), isTrigger(o.isTrigger), queryOnly(o.queryOnly), center(o.center) {}

Collider::~Collider() {
    if (Physics3D* w = world()) w->forget(*this);
}
