#pragma once
// A 2D body. Its object (and the colliders on it and on its children that have no body of
// their own) moves with it: physics writes the body's position and turn back to the object
// after each step. Moving the object by hand (or by an animation of a parent) moves the body
// along at the next step. A body can be added and removed while the game runs; its colliders
// then belong to the next body up, or become fixed shapes.
//
// Bodies never fall asleep, so one that stands still still meets triggers.
#include "engine/core/Math.h"
#include "engine/physics/PhysicsPart.h"

#include <cstdint>

class Physics2D;

/// A 2D body with velocity and gravity.
class Rigidbody2D : public PhysicsPart<Rigidbody2D, Physics2D> {
public:
    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& o);
    ~Rigidbody2D() override;

    float gravityScale = 1;       ///< share of the world's gravity (0: floats)
    bool freezePositionX = false; ///< never moves along x by itself
    bool freezePositionY = false; ///< never moves along y by itself
    bool freezeRotation = false;  ///< never turns by itself

    /// Freezes both axes and the turn (a body that only goes where its transform is put).
    void freezeAll() { freezePositionX = freezePositionY = freezeRotation = true; }

    /// Velocity in world units per second.
    Vec2 velocity() const;
    void setVelocity(const Vec2& v);
    /// Turning speed in degrees per second, counter-clockwise.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);

    static void describe(Describe<Rigidbody2D>& d);

private:
    friend class Physics2D;
    Vec2 velocity_;             // the velocity to start with, and the last one set
    float angularVelocity_ = 0; // degrees per second
};
