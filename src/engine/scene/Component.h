#pragma once
// A part attached to a scene object: a behaviour of the game, or an engine part (collider,
// sprite renderer, sound source, ...). The object owns its components.
//
// Engine parts take part in the lifecycle through `awake`, `onEnable` and `onDisable` (that is
// where a collider joins or leaves the physics world); the per-frame calls belong to `Behaviour`.
#include "engine/core/Handle.h"
#include "engine/scene/TypeDesc.h"

#include <cstdint>
#include <type_traits>
#include <typeinfo>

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

/// `dynamic_cast<T*>(c)` for components, the answer for each class of component worked out once
/// and kept (per thread, in a small table keyed by the component's own class): looking for a
/// kind of component on an object costs a few compares per component, not a walk of the class
/// hierarchy with its name comparisons.
template <class T> T* componentCast(Component* c) {
    if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(c); // a mixin, not a kind of component
    } else {
        if (!c) return nullptr;
        struct Known {
            const std::type_info* type = nullptr;
            bool is = false;
        };
        thread_local Known table[64];
        const std::type_info* type = &typeid(*c);
        Known& k = table[(reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15u) >> 58];
        if (k.type != type) k = {type, dynamic_cast<T*>(c) != nullptr};
        return k.is ? static_cast<T*>(c) : nullptr;
    }
}
