#include "engine/Collider.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics3D.h"
#include "engine/Scene.h"

Collider::Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center(o.center) {}

Collider::~Collider() {
    if (world_) world_->forget(*this);
}

void Collider::onEnable() {
    if (Physics3D* p = Physics3D::of(scene())) {
        p->add(*this);
        return;
    }
    scene().log().error(type().name + " on " + gameObject().path() +
                        " has no 3D world to join: add a Physics3D system to the engine "
                        "(engine.addSystem(std::make_unique<Physics3D>()))");
}

void Collider::onDisable() {
    if (world_) world_->remove(*this);
}
