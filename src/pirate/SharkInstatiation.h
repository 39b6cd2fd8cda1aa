#pragma once
// One shark of a shark lane (the class name is spelled as the content files name it). Each time
// the schedule releases it, its lane's warning sign shows while it waits behind its gate for
// four seconds; then it swims straight at its point at the speed the difficulty ramp publishes,
// its swimming sound slowly fading, and nine seconds later it is back where it waited, out of
// the water. The big wave may send it back at any moment, and closes its gate behind it.
#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

class SharkInstatiation : public Behaviour {
public:
    Ref<GameObject> point;   ///< the spot the shark swims to
    Ref<GameObject> signRef; ///< this lane's warning sign; its parent carries SignLookShark
    Ref<GameObject> door1;   ///< a leaf of this shark's gate; its child 0 plays the gate's animations
    Ref<GameObject> door2;   ///< the other leaf
    Vec3 startPosition;      ///< where the shark waits; taken on each release
    bool go = false;         ///< swimming
    bool firstTime = false;  ///< the first release has been handled
    RoutineHandle co;        ///< the run of the first release
    float warningTime = 4;   ///< seconds the sign warns before the shark moves
    float swimTime = 9;      ///< seconds a run lasts
    float soundFade = 0.1f;  ///< volume the swimming sound loses per second of swimming

    void onEnable() override;
    void start() override;
    void update() override;

    /// Sends the shark back behind its gate at once (the big wave).
    void restartShark();
    /// Shuts the shark's gate ("Shark Door Close" on both leaves).
    void closeDoors();

    static void describe(Describe<SharkInstatiation>& d);

private:
    void announce();
    Routine run();
};
