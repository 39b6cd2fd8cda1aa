#include "engine/Behaviour.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/internal/Scheduler.h"

#include <algorithm>

// Copies only the component part: the copy is not started, has no list position and holds none of
// the original's sequences.
Behaviour::Behaviour(const Behaviour& o) : Component(o) {}

Behaviour::~Behaviour() {
    stopAllRoutines();
}

RoutineHandle Behaviour::startRoutine(Routine r) {
    if (!inScene() || !gameObject().activeInHierarchy()) {
        if (inScene())
            scene().log().error("cannot start a timed sequence on " + gameObject().path() +
                                ": the object is inactive");
        return {};
    }
    RoutineHandle h = scene().scheduler().start(std::move(r));
    if (!h.running()) return h; // it finished in its first step
    // Finished handles are swept only when the vector is full and would have to grow, which spares
    // most starts the pass.
    if (routines_.size() >= 16 && routines_.size() == routines_.capacity())
        std::erase_if(routines_, [](const RoutineHandle& x) { return !x.running(); });
    routines_.push_back(h);
    return h;
}

void Behaviour::stopAllRoutines() {
    // Stopping may run destructors inside the routines; take the list first.
    std::vector<RoutineHandle> list;
    list.swap(routines_);
    for (auto& h : list)
        h.stop();
}
