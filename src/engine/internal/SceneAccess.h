#pragma once
// The engine's own way into a scene's trace and timed sequences, which game code never sees.
#include "engine/scene/Scene.h"

class Trace;
class Scheduler;

/// The scene's insides, for the engine's own code and its tests.
struct SceneAccess {
    static Trace& trace(const Scene& s) { return s.trace(); }
    static Scheduler& scheduler(Scene& s) { return s.scheduler(); }
};
