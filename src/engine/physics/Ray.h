#pragma once
// A half-line in the world: where it starts and the unit direction it goes. Cameras make them
// from screen points; the physics casts them into the world.
#include "engine/core/Math.h"

/// An origin and a unit direction.
struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};
    constexpr Ray() = default;
    /// The direction is normalised here, so `point(d)` is `d` world units along the ray.
    Ray(const Vec3& o, const Vec3& dir) : origin(o), direction(dir.normalized()) {}
    /// The point `distance` units along the ray.
    constexpr Vec3 point(float distance) const { return origin + direction * distance; }
};
