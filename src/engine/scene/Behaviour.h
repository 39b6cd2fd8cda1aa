#pragma once
// A behaviour is one of the game's classes attached to a scene object. The lifecycle, for every
// behaviour of an object in the running scene:
//
// - `awake`: once ever, the first time its object is active in the hierarchy, even when the
//   behaviour itself is disabled. A created or loaded tree gets `awake` for all its behaviours
//   (parents before children) and then `onEnable` for the enabled ones, inside the call that
//   created it.
// - `onEnable`: each time it becomes enabled on an object active in the hierarchy.
// - `start`: once ever, in the first start phase in which it is enabled and its object active,
//   before its first `update`. Something created during `update` gets `start` and `update` in
//   the next frame.
// - `update` and `lateUpdate`: each frame while enabled on an active object and started.
// - `onDisable`: when it stops being enabled on an active object: disabled, its object (or an
//   ancestor) deactivated, or removed.
// - Contacts (`onCollisionEnter`, `onTriggerEnter`, `onTriggerEnter2D`) reach every behaviour of
//   the touched object, enabled or not, as long as the object exists.
//
// Deactivating an object ends every timed sequence started by behaviours of it or its children;
// disabling a behaviour does not. A removal takes effect at the end of the frame in which it
// falls due: until then the object gets its calls and its contacts.
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/physics/Contacts.h"
#include "engine/scene/Component.h"

#include <string>
#include <string_view>
#include <vector>

/// Base of the game's behaviours.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& o);
    ~Behaviour() override;

    /// Before the first frame, once.
    virtual void start() {}
    /// Each frame.
    virtual void update() {}
    /// Each frame, after every `update`, timed sequence and animation.
    virtual void lateUpdate() {}
    /// Two solid colliders began to touch.
    virtual void onCollisionEnter(const Collision&) {}
    /// A collider entered a trigger area.
    virtual void onTriggerEnter(const TriggerEntry&) {}
    /// Two 2D colliders began to overlap, at least one a trigger.
    virtual void onTriggerEnter2D(const TriggerEntry2D&) {}

    /// Starts a timed sequence owned by this behaviour's object; runs it up to its first wait.
    RoutineHandle startRoutine(Routine r);
    /// Ends every sequence this behaviour started.
    void stopAllRoutines();
    bool started() const { return started_; }

private:
    friend class Scene;
    friend class GameObject;
    bool started_ = false;
    size_t listIndex_ = SIZE_MAX;  // position in the scene's behaviour list
    size_t startIndex_ = SIZE_MAX; // position in the scene's list of behaviours to start, if in it
    std::vector<RoutineHandle> routines_;
};
