#include "engine/media/AnimationSystem.h"

#include "engine/core/Time.h"
#include "engine/host/Engine.h"
#include "engine/media/Animator.h"
#include "engine/scene/Scene.h"

#include <algorithm>

void AnimationSystem::add(Animator& a) {
    if (a.rt_.registered) return;
    a.rt_.registered = true;
    players_.emplace_back(&a);
}

void AnimationSystem::animate(Scene& scene) {
    float dt = scene.time().deltaTime();
    walk_ = players_; // players enabled by an event join the list, not this walk
    for (auto& r : walk_)
        if (Animator* a = r.get(); a && a->isActiveAndEnabled()) a->advance(dt);
    walk_.clear();
    auto gone = [](const Ref<Animator>& r) {
        Animator* a = r.get();
        if (a && a->isActiveAndEnabled()) return false;
        if (a) a->rt_.registered = false;
        return true;
    };
    players_.erase(std::remove_if(players_.begin(), players_.end(), gone), players_.end());
}
