#pragma once
// The running scene: it owns every object in it, runs the lifecycle phases of the frame, keeps
// the pending removals and the timed sequences, and is the way behaviours reach the engine's
// services. Lists are never changed while they are walked: objects and behaviours added during a
// phase join at its end, removals take effect at the end of the frame.
#include "engine/scene/GameObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Engine;
class Time;
class Random;
class PreferenceStore;
class Log;
class Trace;
class Registry;
class SceneManager;
class Input;
class Content;
class Physics3D;
class Physics2D;
class AnimationSystem;
class AudioSystem;
class ScreenInterface;
class Device;
class AdService;
class Scheduler;
class Camera;

/// The objects of the running scene and the engine's services.
class Scene {
public:
    explicit Scene(Engine& engine);
    Scene(const Scene&) = delete;
    ~Scene();

    // ---- services ----
    Time& time() const;
    Random& random() const;
    PreferenceStore& prefs() const;
    Log& log() const;
    Registry& registry() const;
    SceneManager& scenes() const;
    Input& input() const;
    Content& content() const;
    Physics3D& physics3D() const;
    Physics2D& physics2D() const;
    AnimationSystem& animation() const;
    AudioSystem& audio() const;
    ScreenInterface& screen() const;
    Device& device() const;
    AdService& ads() const;

    /// The active scene's name.
    const std::string& name() const { return name_; }

    // ---- making objects ----
    /// A new empty, active object (under `parent`, or at the root).
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    /// Copies a stored template into the scene at its own local placement.
    GameObject* instantiate(const GameObject& tmpl, GameObject* parent = nullptr);
    /// Copies a stored template into the scene at a world position and rotation.
    GameObject* instantiate(const GameObject& tmpl, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    /// Brings a tree made outside the scene in; `awake` and `onEnable` run before this returns.
    GameObject* adopt(std::unique_ptr<GameObject> tree, GameObject* parent = nullptr);
    /// Keeps a stored template alive for the rest of the run and returns it.
    GameObject* storeTemplate(std::unique_ptr<GameObject> tmpl);

    // ---- removing ----
    /// Removes an object and its children at the end of the frame in which `delay` game seconds
    /// have passed. Asking again keeps the earlier time.
    void remove(GameObject* obj, float delay = 0);
    /// Removes one component the same way.
    void remove(Component* c, float delay = 0);
    /// Marks a root object to survive scene loads.
    void keepAlive(GameObject* obj);

    // ---- finding ----
    /// An active object by name, or by a path of names from the root ("Canvas/Panel").
    GameObject* find(std::string_view nameOrPath) const;
    /// Any object (also inactive) by a path of names from the root.
    GameObject* findPath(std::string_view path) const;
    /// The first behaviour or component of class T on an active object (or any object).
    template <class T> T* findObjectOfType(bool includeInactive = false) const {
        for (auto& r : roots_)
            if (auto p = r->getComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& r : roots_)
            collectOfType<T>(*r, includeInactive, out);
        return out;
    }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    /// The scene's objects by tag, each list in the order its objects came into the scene
    /// (active or not; objects tagged "Untagged" are in none). A tag nobody carries any more may
    /// keep an empty list.
    const std::map<std::string, std::vector<GameObject*>, std::less<>>& tagLists() const { return tagLists_; }
    /// The cameras enabled on active objects, in the order they were enabled (see `Camera::main`).
    const std::vector<Ref<Camera>>& cameras() const { return cameras_; }
    /// Objects in the scene, children included.
    size_t objectCount() const { return objectCount_; }
    /// Counts the changes to the scene's tree (objects made, removed or moved to another parent)
    /// and to its objects' names and tags; what was worked out from them holds while it stands.
    uint64_t structureChanges() const { return structureChanges_; }
    /// Counts the transform changes of the scene's objects (see `GameObject::movedAt`).
    uint64_t transformChanges() const { return transformChanges_; }

    /// Calls an operation by name on the object at `path` (trace: "call").
    bool callOperation(std::string_view path, std::string_view op, std::string_view argText);

    // ---- frame phases, run by the engine in this order ----
    void runStart();
    void runUpdate();
    void runRoutines();
    void runLateUpdate();
    void runRemovals();
    /// Removes every object not kept alive and takes the new scene's name.
    void clear(std::string newName);

private:
    // The trace and the timed sequences are the engine's own: its insides reach them through
    // SceneAccess (engine/internal/SceneAccess.h).
    friend struct SceneAccess;
    Trace& trace() const;
    Scheduler& scheduler() { return *scheduler_; }

    friend class GameObject;
    friend class Component;
    friend class Behaviour;
    friend class Camera;
    template <class T> static void collectOfType(GameObject& g, bool inactive, std::vector<T*>& out) {
        if (!inactive && !g.activeInHierarchy()) return;
        for (auto* p : g.getComponents<T>())
            out.push_back(p);
        for (size_t i = 0; i < g.childCount(); ++i)
            collectOfType<T>(*g.child(i), inactive, out);
    }

    // Lifecycle plumbing used by GameObject and Component.
    void activated(const std::vector<GameObject*>& objs);
    void deactivated(const std::vector<GameObject*>& objs);
    void componentAdded(Component& c);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void destroy(GameObject* obj);
    void destroyComponent(Component* c);
    void forget(GameObject& obj);
    void tagged(GameObject& obj); // into the list of its tag
    void untag(GameObject& obj);  // out of it
    void forgetComponent(Component& c);
    void compact();
    void runsChanged(Component& c); // after its live_ or started_ changed

    Engine& engine_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<std::unique_ptr<GameObject>> templates_;
    std::vector<Behaviour*> behaviours_; // creation order; null where one was destroyed
    // For each of behaviours_, whether it takes update and lateUpdate now (live and started):
    // the frame's loops read these side by side and touch only the behaviours they call.
    std::vector<uint8_t> runs_;
    std::vector<Behaviour*> toStart_;
    void indexStartList();             // tells each behaviour in the start list its place
    std::vector<Ref<Camera>> cameras_; // Camera keeps it in onEnable and onDisable
    bool needsCompact_ = false;
    struct PendingRemoval {
        Ref<GameObject> obj;
        Ref<Component> comp;
        double at;
    };
    std::vector<PendingRemoval> removals_;
    std::unique_ptr<Scheduler> scheduler_;
    std::map<std::string, std::vector<GameObject*>, std::less<>> tagLists_;
    uint64_t structureChanges_ = 0;
    uint64_t nextId_ = 1;
    size_t objectCount_ = 0;
    uint64_t transformChanges_ = 0;
    bool clearing_ = false;
};
