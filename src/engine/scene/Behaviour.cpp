#include "engine/scene/Behaviour.h"

#include "engine/host/Engine.h"
#include "engine/internal/SceneAccess.h"
#include "engine/internal/Scheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <algorithm>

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
    RoutineHandle h = SceneAccess::scheduler(scene()).start(std::move(r));
    if (!h.running()) return h; // it finished in its first step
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
