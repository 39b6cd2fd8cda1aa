/*
 * Copies a collider's settings but not its serial, and unregisters a destroyed collider.
 */
#include "engine/Collider.h"

#include "engine/GameObject.h"
#include "engine/Physics3D.h"

Collider::Collider(const Collider& o)
    : PhysicsPart(o), isTrigger(o.isTrigger), queryOnly(o.queryOnly), center(o.center) {}

Collider::~Collider() {
    if (Physics3D* w = world()) w->forget(*this);
}
