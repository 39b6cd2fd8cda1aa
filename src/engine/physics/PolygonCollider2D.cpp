#include "engine/physics/PolygonCollider2D.h"

void PolygonCollider2D::setBox(float width, float height) {
    float w = width * 0.5f, h = height * 0.5f;
    points = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
}

Collider2DShape PolygonCollider2D::shape() const {
    Collider2DShape s;
    s.kind = Collider2DShape::Kind::Polygon;
    s.offset = offset;
    s.points = &points;
    return s;
}

void PolygonCollider2D::describe(Describe<PolygonCollider2D>& d) {
    d.name("PolygonCollider2D");
    describeCommon<PolygonCollider2D>(d);
    d.field("points", &PolygonCollider2D::points);
}
