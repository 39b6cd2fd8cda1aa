#pragma once
// Drives every live animation player once per frame, in the animate phase (after the timed
// sequences, before `lateUpdate`), by the frame's scaled game time. Players join when they are
// enabled and leave when they are found disabled or removed; a player enabled during the phase
// first plays in the next frame.
#include "engine/core/Handle.h"
#include "engine/scene/EngineSystem.h"

#include <cstddef>
#include <vector>

class Animator;
class Scene;

/// The frame system of the animation players.
class AnimationSystem : public EngineSystem {
public:
    void animate(Scene& scene) override;
    /// Takes a player into the frame (called when it is enabled).
    void add(Animator& a);
    /// Players currently in the list.
    size_t count() const { return players_.size(); }

private:
    std::vector<Ref<Animator>> players_;
    std::vector<Ref<Animator>> walk_;
};
