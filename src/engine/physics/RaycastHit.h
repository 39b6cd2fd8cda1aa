#pragma once
// What a 3D ray cast reports about the nearest collider it met. The pointers are valid until
// the collider or its object is destroyed; keep a `Ref` to hold on to them longer.
#include "engine/core/Math.h"

class Collider;
class GameObject;

/// The nearest hit of a ray cast.
struct RaycastHit {
    Vec3 point;                       ///< where the ray met the surface, in world space
    Vec3 normal;                      ///< the surface's outward normal there
    float distance = 0;               ///< from the ray's origin to `point`
    Collider* collider = nullptr;     ///< the collider hit
    GameObject* gameObject = nullptr; ///< its object
};
