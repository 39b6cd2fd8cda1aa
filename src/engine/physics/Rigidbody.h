#pragma once
// A 3D body: its object falls under the world's gravity and carries its velocity, moved by
// physics at the start of each frame (before contacts are looked for). Bodies are not pushed
// apart by what they touch: contacts and trigger entries are reported, and the game decides
// what a hit does. A kinematic body is moved only by its transform. Objects without a body are
// moved by their transform too.
#include "engine/core/Math.h"
#include "engine/physics/PhysicsPart.h"

#include <cstdint>

class Physics3D;

/// A body under gravity.
class Rigidbody : public PhysicsPart<Rigidbody, Physics3D> {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& o);
    ~Rigidbody() override;

    float mass = 1;           ///< kept for scene files; nothing here pushes bodies apart
    bool useGravity = true;   ///< falls under the world's gravity
    float gravityScale = 1;   ///< how many times the world's gravity pulls this body
    bool isKinematic = false; ///< moved only by its transform
    float drag = 0;           ///< share of the velocity lost per second (0: none)
    Vec3 velocity;            ///< world units per second

    static void describe(Describe<Rigidbody>& d);
};
