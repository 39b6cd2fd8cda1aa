#pragma once
// A scene object: name, tag, collision layer, active flag, parent and ordered children,
// transform, and the components attached to it. The scene owns the objects in it; a parent owns
// its children. A stored template is an object tree outside any scene.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Scene;

/// An object of a scene or of a stored template.
class GameObject : public Handled {
public:
    explicit GameObject(std::string name = "GameObject");
    GameObject(const GameObject&) = delete;
    ~GameObject() override;

    /// Unique within a run; given when the object enters the scene (0 for templates).
    uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    void setName(std::string n);
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    /// The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Active itself and all its ancestors.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates at once, with the lifecycle calls that follow.
    void setActive(bool on);

    // ---- hierarchy ----
    GameObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    /// The child at position `i` (from 0), or null past the end.
    GameObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    /// Position among its siblings.
    size_t siblingIndex() const;
    /// The descendant at a path of child names ("Outer/Body"), or null.
    GameObject* findChild(std::string_view path) const;
    /// Moves under `newParent` (null: to the scene root). With `keepWorld` the world position,
    /// rotation and scale stay as they were; otherwise the local ones do.
    void setParent(GameObject* newParent, bool keepWorld = true);
    /// Adds a tree as the last child. For an object in a scene this is `Scene::adopt`; for a
    /// template it just builds the tree.
    GameObject* addChild(std::unique_ptr<GameObject> child);
    /// Names from the root joined by "/".
    std::string path() const;
    /// The topmost ancestor (itself for a root).
    GameObject& root();

    // ---- transform ----
    Vec3 localPosition() const { return localPos_; }
    void setLocalPosition(const Vec3& p) {
        localPos_ = p;
        moved();
    }
    Quat localRotation() const { return localRot_; }
    void setLocalRotation(const Quat& q) {
        localRot_ = q.normalized();
        moved();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        moved();
    }
    Vec3 localEulerAngles() const { return localRot_.eulerAngles(); }
    void setLocalEulerAngles(const Vec3& e) {
        localRot_ = Quat::euler(e);
        moved();
    }

    /// World position.
    Vec3 position() const;
    void setPosition(const Vec3& p);
    /// World rotation.
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vec3& e) { setRotation(Quat::euler(e)); }
    /// World scale (product of the scales up the hierarchy).
    Vec3 lossyScale() const;
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    /// When the transform was last set (or the object moved to another parent), on its scene's
    /// count of transform changes; 0 if not since it entered the scene. An object whose stamp
    /// and whose ancestors' stamps are all at most some earlier count stands where it stood then.
    uint64_t movedAt() const { return movedAt_; }
    /// True when this object or one above it was moved after the scene's count `count`.
    bool movedSince(uint64_t count) const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (o->movedAt_ > count) return true;
        return false;
    }
    /// World position, rotation and scale, found in one walk up the hierarchy.
    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale = Vec3::one();
    };
    Pose worldPose() const;
    /// A local point to world space, and back.
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
    /// Turns by Euler angles about the object's own axes.
    void rotate(const Vec3& eulerDeg) { setLocalRotation(localRot_ * Quat::euler(eulerDeg)); }

    // ---- components ----
    /// Adds a component of class T; on an active object in a scene it gets `awake` and
    /// `onEnable` at once.
    template <class T> T* addComponent() {
        auto c = std::make_unique<T>();
        c->type_ = &TypeDesc::of<T>();
        return static_cast<T*>(attach(std::move(c)));
    }
    /// Adds a component already made (its fields set); lifecycle as for `addComponent`.
    template <class T> T* addComponent(std::unique_ptr<T> c) {
        if (!c->type_) c->type_ = &TypeDesc::of<T>();
        return static_cast<T*>(attach(std::move(c)));
    }
    /// Adds a component made from a class description.
    Component* attach(std::unique_ptr<Component> c);
    /// The first component of class T (or derived), or null.
    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (auto p = componentCast<T>(c.get())) return p;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto p = componentCast<T>(c.get())) out.push_back(p);
        return out;
    }
    /// The first T on this object or a descendant (depth first); inactive ones only on request.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && scene_) return nullptr;
        if (auto p = getComponent<T>()) return p;
        for (auto& ch : children_)
            if (auto p = ch->getComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    /// The first T on this object or an ancestor.
    template <class T> T* getComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (auto p = g->getComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Calls the named operation on every behaviour here that has it; false if none has it or
    /// the argument does not suit it.
    bool call(std::string_view operation, const OpArg& arg = {});

    /// The scene this object is in, or null for a stored template.
    Scene* scene() const { return scene_; }
    /// Asked to survive scene loads.
    bool keptAlive() const { return keepAlive_; }
    /// True once a removal has been asked for (it still exists until it falls due).
    bool removalPending() const { return removeAt_ >= 0; }

    /// Makes a deep copy of this tree outside any scene; references inside the tree point into
    /// the copy.
    std::unique_ptr<GameObject> clone() const;

private:
    friend class Scene;
    void enterScene(Scene* s);
    void refreshActive(bool parentActive, std::vector<GameObject*>& changed);
    void collect(std::vector<GameObject*>& out);
    void moved(); // stamps a transform change

    uint64_t id_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool keepAlive_ = false;
    double removeAt_ = -1;
    uint64_t movedAt_ = 0;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPos_;
    Quat localRot_;
    Vec3 localScale_ = Vec3::one();
};
