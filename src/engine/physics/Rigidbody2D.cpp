#include "engine/physics/Rigidbody2D.h"

#include "engine/physics/Physics2D.h"
#include "engine/scene/GameObject.h"

Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : PhysicsPart(o), gravityScale(o.gravityScale), freezePositionX(o.freezePositionX),
      freezePositionY(o.freezePositionY), freezeRotation(o.freezeRotation), velocity_(o.velocity_),
      angularVelocity_(o.angularVelocity_) {}

Rigidbody2D::~Rigidbody2D() {
    if (Physics2D* w = world()) w->remove(*this);
}

Vec2 Rigidbody2D::velocity() const {
    return world() ? world()->velocityOf(*this) : velocity_;
}

void Rigidbody2D::setVelocity(const Vec2& v) {
    velocity_ = v;
    if (Physics2D* w = world()) w->setVelocity(*this, v);
}

float Rigidbody2D::angularVelocity() const {
    return world() ? world()->angularVelocityOf(*this) : angularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (Physics2D* w = world()) w->setAngularVelocity(*this, degreesPerSecond);
}

void Rigidbody2D::describe(Describe<Rigidbody2D>& d) {
    d.name("Rigidbody2D")
        .field("gravityScale", &Rigidbody2D::gravityScale)
        .field("freezePositionX", &Rigidbody2D::freezePositionX)
        .field("freezePositionY", &Rigidbody2D::freezePositionY)
        .field("freezeRotation", &Rigidbody2D::freezeRotation)
        .field("velocity", &Rigidbody2D::velocity_)
        .field("angularVelocity", &Rigidbody2D::angularVelocity_);
}
