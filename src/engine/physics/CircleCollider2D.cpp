#include "engine/physics/CircleCollider2D.h"

Collider2DShape CircleCollider2D::shape() const {
    Collider2DShape s;
    s.kind = Collider2DShape::Kind::Circle;
    s.offset = offset;
    s.radius = radius;
    return s;
}

void CircleCollider2D::describe(Describe<CircleCollider2D>& d) {
    d.name("CircleCollider2D");
    describeCommon<CircleCollider2D>(d);
    d.field("radius", &CircleCollider2D::radius);
}
