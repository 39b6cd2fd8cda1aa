#include "engine/Collider.h"

#include "engine/GameObject.h"
#include "engine/Physics3D.h"
#include "engine/Scene.h"

Collider::Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center(o.center) {}

Collider::~Collider() {
    if (world_) world_->forget(*this);
}

void Collider::onEnable() {
    scene().physics3D().add(*this);
}

void Collider::onDisable() {
    if (world_) world_->remove(*this);
}
