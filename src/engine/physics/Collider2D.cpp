#include "engine/physics/Collider2D.h"

#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"

Collider2D::Collider2D(const Collider2D& o)
    : PhysicsPart(o), isTrigger(o.isTrigger), offset(o.offset), group(o.group) {}

Collider2D::~Collider2D() {
    if (Physics2D* w = world()) w->remove(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (!inScene()) return nullptr;
    for (const GameObject* g = &gameObject(); g; g = g->parent())
        if (auto* rb = g->getComponent<Rigidbody2D>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}
