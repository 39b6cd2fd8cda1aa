#include "engine/Collider2D.h"

#include "engine/GameObject.h"
#include "engine/Physics2D.h"
#include "engine/Rigidbody2D.h"
#include "engine/Scene.h"

Collider2D::Collider2D(const Collider2D& o) : Component(o), isTrigger(o.isTrigger), offset(o.offset) {}

Collider2D::~Collider2D() {
    if (world_) world_->remove(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (!inScene()) return nullptr;
    for (const GameObject* g = &gameObject(); g; g = g->parent())
        if (auto* rb = g->getComponent<Rigidbody2D>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider2D::onEnable() {
    scene().physics2D().add(*this);
}

void Collider2D::onDisable() {
    if (world_) world_->remove(*this);
}
