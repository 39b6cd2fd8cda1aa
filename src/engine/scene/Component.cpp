#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <cassert>

Component::Component(const Component& o) : Handled(o), type_(o.type_), enabled_(o.enabled_) {}

Component::~Component() = default;

Scene& Component::scene() const {
    assert(owner_ && owner_->scene());
    return *owner_->scene();
}

bool Component::inScene() const {
    return owner_ && owner_->scene();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!inScene()) return;
    if (on)
        scene().enableComponent(*this);
    else
        scene().disableComponent(*this);
}
