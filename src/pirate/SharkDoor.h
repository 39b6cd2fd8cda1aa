#pragma once
// A shark gate's collider. A shark of the gate's own kind coming through opens both leaves and
// takes the lane's warning sign off the screen (the shark can be seen now); a shark of the other
// kind finds the gate shut in its face. Mirrored gates carry "M" in their names, like the
// mirrored sharks.
#include "engine/scene/Behaviour.h"

class SharkDoor : public Behaviour {
public:
    Ref<GameObject> door1;              ///< a leaf; its child 0 plays "Shark Door" and "Shark Door Close"
    Ref<GameObject> door2;              ///< the other leaf
    Ref<GameObject> signRef;            ///< this lane's warning sign
    Vec3 signStartPosition{1765, 0, 0}; ///< where the sign is parked once its shark is out

    void onCollisionEnter(const Collision& c) override;

    /// Plays a gate state on the animation player of each leaf's child 0.
    static void playOnLeaves(GameObject* leaf1, GameObject* leaf2, const char* state);
    /// True for a mirrored shark or gate: its name carries "M".
    static bool mirrored(const GameObject& g);

    static void describe(Describe<SharkDoor>& d);
};
