#include "engine/physics/BoxCollider.h"

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

void BoxCollider::describe(Describe<BoxCollider>& d) {
    d.name("BoxCollider");
    describeCommon<BoxCollider>(d);
    d.field("size", &BoxCollider::size);
}
