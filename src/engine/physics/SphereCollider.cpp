#include "engine/physics/SphereCollider.h"

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

void SphereCollider::describe(Describe<SphereCollider>& d) {
    d.name("SphereCollider");
    describeCommon<SphereCollider>(d);
    d.field("radius", &SphereCollider::radius);
}
