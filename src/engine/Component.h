#pragma once
// A part attached to a scene object: a behaviour of the game, or an engine part (collider,
// sprite renderer, sound source, ...). The object owns its components.
//
// Engine parts take part in the lifecycle through `awake`, `onEnable` and `onDisable` (that is
// where a collider joins or leaves the physics world); the per-frame calls belong to `Behaviour`.
#include "engine/Handle.h"
#include "engine/TypeDesc.h"

class GameObject;
class Scene;

/// Anything attached to a scene object.
class Component : public Handled {
public:
    Component() = default;
    Component(const Component& o);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    /// The object this is attached to.
    GameObject& gameObject() const { return *owner_; }
    /// The running scene. Only valid once the object is in a scene.
    Scene& scene() const;
    /// True when the object is in a running scene (not a stored template).
    bool inScene() const;

    bool enabled() const { return enabled_; }
    /// Enables or disables; on an active object this calls `onEnable` / `onDisable` at once.
    void setEnabled(bool on);
    /// Enabled, on an object active in the hierarchy, and its `onEnable` has run.
    bool isActiveAndEnabled() const { return live_; }

    /// The class description (name, fields, operations).
    const TypeDesc& type() const { return *type_; }

    /// Called once, the first time the object is active (even when this is disabled).
    virtual void awake() {}
    /// Called each time this becomes enabled on an active object.
    virtual void onEnable() {}
    /// Called each time this stops being enabled on an active object (also before removal).
    virtual void onDisable() {}

private:
    friend class GameObject;
    friend class Scene;
    friend class Behaviour;
    friend struct TypeDesc;
    GameObject* owner_ = nullptr;
    const TypeDesc* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;     // onEnable delivered, onDisable not yet
    bool removing_ = false; // a removal of this component alone has been asked for
};
