#pragma once
// What a behaviour receives when physics finds a contact. The pointers are the other side of the
// contact and live for the duration of the call; keep a `Ref` to hold on to them.
#include "engine/core/Math.h"

class GameObject;
class Collider;
class Collider2D;

/// Two solid 3D colliders began to touch.
struct Collision {
    Collider* collider = nullptr;     ///< the other collider
    GameObject* gameObject = nullptr; ///< the other collider's object
    Collider* ownCollider = nullptr;  ///< the receiver's collider that was touched
    Vec3 point;                       ///< a contact point in world space
};

/// A 3D collider entered a trigger area (or this trigger was entered).
struct TriggerEntry {
    Collider* other = nullptr;
    GameObject* gameObject = nullptr;
    Collider* ownCollider = nullptr;
};

/// A 2D collider began to overlap a 2D trigger (either side may be the trigger).
struct TriggerEntry2D {
    Collider2D* other = nullptr;
    GameObject* gameObject = nullptr;
    Collider2D* ownCollider = nullptr;
};
