#include "engine/physics/CapsuleCollider.h"

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.axis = direction;
    return s;
}

void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
    d.name("CapsuleCollider");
    describeCommon<CapsuleCollider>(d);
    d.field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}
