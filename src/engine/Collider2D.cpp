/*
 * Ties a 2D collider to its physics world and finds its body.
 */
#include "engine/Collider2D.h"

#include "engine/GameObject.h"
#include "engine/Physics2D.h"
#include "engine/Rigidbody2D.h"

Collider2D::Collider2D(const Collider2D& o) : PhysicsPart(o), isTrigger(o.isTrigger), offset(o.offset) {}

Collider2D::~Collider2D() {
    if (Physics2D* w = world()) w->remove(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (!inScene()) return nullptr;
    // A disabled body is passed over, so an active one further up can take its place.
    for (const GameObject* g = &gameObject(); g; g = g->parent())
        if (auto* rb = g->getComponent<Rigidbody2D>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}
