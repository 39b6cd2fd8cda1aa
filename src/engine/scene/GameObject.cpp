#include "engine/scene/GameObject.h"

#include "engine/core/Log.h"
#include "engine/internal/FieldValue.h"
#include "engine/internal/SceneAccess.h"
#include "engine/internal/Trace.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <functional>

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, then components, so nothing points at a half-destroyed parent.
    children_.clear();
    components_.clear();
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    std::vector<GameObject*> changed;
    refreshActive(parentActive, changed);
    if (!scene_) return;
    if (SceneAccess::trace(*scene_).enabled())
        SceneAccess::trace(*scene_).event("active", {{"path", path()}, {"value", on}});
    if (changed.empty()) return;
    if (activeInHierarchy_)
        scene_->activated(changed);
    else
        scene_->deactivated(changed);
}

void GameObject::refreshActive(bool parentActive, std::vector<GameObject*>& changed) {
    bool now = activeSelf_ && parentActive;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    changed.push_back(this);
    for (auto& c : children_)
        c->refreshActive(now, changed);
}

void GameObject::collect(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (auto& c : children_)
        c->collect(out);
}

size_t GameObject::siblingIndex() const {
    if (parent_) {
        for (size_t i = 0; i < parent_->children_.size(); ++i)
            if (parent_->children_[i].get() == this) return i;
    } else if (scene_) {
        const auto& roots = scene_->roots();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i].get() == this) return i;
    }
    return 0;
}

GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* g = this;
    while (!path.empty() && g) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (auto& c : g->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        g = next;
    }
    return const_cast<GameObject*>(g);
}

GameObject* GameObject::addChild(std::unique_ptr<GameObject> child) {
    if (scene_) return scene_->adopt(std::move(child), this);
    GameObject* c = child.get();
    c->parent_ = this;
    children_.push_back(std::move(child));
    std::vector<GameObject*> ignored;
    c->activeInHierarchy_ = !c->activeSelf_; // force a refresh of the whole subtree
    c->refreshActive(activeInHierarchy_, ignored);
    return c;
}

std::string GameObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

GameObject& GameObject::root() {
    GameObject* g = this;
    while (g->parent_)
        g = g->parent_;
    return *g;
}

void GameObject::setParent(GameObject* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            if (scene_)
                scene_->log().error("cannot move " + path() + " under its own descendant " +
                                    newParent->path());
            return;
        }
    if (newParent && newParent->scene_ != scene_) {
        if (scene_) scene_->log().error("cannot move " + path() + " between a scene and a template");
        return;
    }
    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& sib = parent_->children_;
        for (auto it = sib.begin(); it != sib.end(); ++it)
            if (it->get() == this) {
                self = std::move(*it);
                sib.erase(it);
                break;
            }
    } else if (scene_) {
        auto& roots = scene_->roots_;
        for (auto it = roots.begin(); it != roots.end(); ++it)
            if (it->get() == this) {
                self = std::move(*it);
                roots.erase(it);
                break;
            }
    }
    if (!self) {
        assert(false && "a template root cannot be given a parent");
        return;
    }
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    parent_ = newParent;
    moved();
    if (scene_) ++scene_->structureChanges_;
    if (newParent)
        newParent->children_.push_back(std::move(self));
    else
        scene_->roots_.push_back(std::move(self));
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3::one();
        auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    std::vector<GameObject*> changed;
    refreshActive(newParent ? newParent->activeInHierarchy_ : true, changed);
    if (scene_ && !changed.empty()) {
        if (activeInHierarchy_)
            scene_->activated(changed);
        else
            scene_->deactivated(changed);
    }
}

Vec3 GameObject::position() const {
    return parent_ ? parent_->transformPoint(localPos_) : localPos_;
}

void GameObject::setPosition(const Vec3& p) {
    localPos_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    moved();
}

void GameObject::setName(std::string n) {
    name_ = std::move(n);
    if (scene_) ++scene_->structureChanges_;
}

void GameObject::setTag(std::string t) {
    if (t == tag_) return;
    if (scene_) ++scene_->structureChanges_;
    if (scene_) scene_->untag(*this);
    tag_ = std::move(t);
    if (scene_) scene_->tagged(*this);
}

void GameObject::moved() {
    if (scene_) movedAt_ = ++scene_->transformChanges_;
}

Quat GameObject::rotation() const {
    return parent_ ? parent_->rotation() * localRot_ : localRot_;
}

void GameObject::setRotation(const Quat& q) {
    localRot_ = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
    moved();
}

Vec3 GameObject::lossyScale() const {
    return parent_ ? Vec3::scale(parent_->lossyScale(), localScale_) : localScale_;
}

GameObject::Pose GameObject::worldPose() const {
    if (!parent_) return {localPos_, localRot_, localScale_};
    Pose p = parent_->worldPose();
    p.position = p.position + p.rotation * Vec3::scale(p.scale, localPos_);
    p.rotation = p.rotation * localRot_;
    p.scale = Vec3::scale(p.scale, localScale_);
    return p;
}

Vec3 GameObject::transformPoint(const Vec3& local) const {
    return position() + rotation() * Vec3::scale(lossyScale(), local);
}

Vec3 GameObject::inverseTransformPoint(const Vec3& world) const {
    Vec3 v = rotation().inverse() * (world - position());
    Vec3 s = lossyScale();
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

Component* GameObject::attach(std::unique_ptr<Component> c) {
    assert(c && c->type_);
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (scene_) scene_->componentAdded(*raw);
    return raw;
}

namespace {
bool convertArg(ArgKind want, const OpArg& have, OpArg& out) {
    switch (want) {
    case ArgKind::None:
        out = std::monostate{};
        return true;
    case ArgKind::Text:
        if (auto s = std::get_if<std::string>(&have)) {
            out = *s;
            return true;
        }
        if (auto i = std::get_if<int>(&have)) {
            out = std::to_string(*i);
            return true;
        }
        if (auto f = std::get_if<float>(&have)) {
            out = std::to_string(*f);
            return true;
        }
        return false;
    case ArgKind::Int:
        if (auto i = std::get_if<int>(&have)) {
            out = *i;
            return true;
        }
        if (auto s = std::get_if<std::string>(&have)) return parseOpArg(ArgKind::Int, *s, out);
        return false;
    case ArgKind::Float:
        if (auto f = std::get_if<float>(&have)) {
            out = *f;
            return true;
        }
        if (auto i = std::get_if<int>(&have)) {
            out = static_cast<float>(*i);
            return true;
        }
        if (auto s = std::get_if<std::string>(&have)) return parseOpArg(ArgKind::Float, *s, out);
        return false;
    }
    return false;
}

nlohmann::ordered_json argJson(const OpArg& a) {
    if (auto s = std::get_if<std::string>(&a)) return *s;
    if (auto i = std::get_if<int>(&a)) return *i;
    if (auto f = std::get_if<float>(&a)) return *f;
    return nullptr;
}
} // namespace

bool GameObject::call(std::string_view operation, const OpArg& arg) {
    bool any = false;
    bool traced = false;
    // Index walk: an operation may add components to this object.
    size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        const OpDesc* op = c->type().op(operation);
        if (!op) continue;
        OpArg a;
        if (!convertArg(op->arg, arg, a)) {
            if (scene_)
                scene_->log().error(std::string("operation ") + c->type().name + "." + op->name + " on " +
                                    path() + " takes a " + argKindName(op->arg) + " argument");
            continue;
        }
        if (scene_ && !traced && SceneAccess::trace(*scene_).enabled()) {
            SceneAccess::trace(*scene_).event(
                "call", {{"path", path()}, {"op", std::string(operation)}, {"arg", argJson(a)}});
            traced = true;
        }
        Ref<GameObject> self(this);
        op->invoke(*c, a);
        any = true;
        if (!self) break;
    }
    return any;
}

void GameObject::enterScene(Scene* s) {
    scene_ = s;
    for (auto& c : children_)
        c->enterScene(s);
}

std::unique_ptr<GameObject> GameObject::clone() const {
    // What was copied to what: objects, and components in the order they were copied.
    std::vector<std::pair<const GameObject*, GameObject*>> objs;
    std::vector<std::pair<const Component*, Component*>> pairs;

    struct Copier {
        std::vector<std::pair<const GameObject*, GameObject*>>& objs;
        std::vector<std::pair<const Component*, Component*>>& pairs;
        std::unique_ptr<GameObject> copy(const GameObject& src, GameObject* parent) {
            auto g = std::make_unique<GameObject>(src.name_);
            g->tag_ = src.tag_;
            g->layer_ = src.layer_;
            g->activeSelf_ = src.activeSelf_;
            g->activeInHierarchy_ = src.activeSelf_ && (parent ? parent->activeInHierarchy_ : true);
            g->localPos_ = src.localPos_;
            g->localRot_ = src.localRot_;
            g->localScale_ = src.localScale_;
            g->parent_ = parent;
            objs.emplace_back(&src, g.get());
            for (auto& c : src.components_) {
                const TypeDesc& t = c->type();
                std::unique_ptr<Component> cc;
                if (t.copy) {
                    cc = t.copy(*c);
                } else if (t.make) {
                    cc = t.make();
                    for (auto& f : t.fields)
                        if (f.copyValue) f.copyValue(f.member(*cc), f.member(const_cast<Component&>(*c)));
                }
                if (!cc) continue; // a class that can neither be copied nor made: left out
                cc->type_ = &t;
                cc->enabled_ = c->enabled_;
                cc->owner_ = g.get();
                pairs.emplace_back(c.get(), cc.get());
                g->components_.push_back(std::move(cc));
            }
            for (auto& ch : src.children_)
                g->children_.push_back(copy(*ch, g.get()));
            return g;
        }
    } copier{objs, pairs};

    auto out = copier.copy(*this, nullptr);
    out->parent_ = nullptr;
    out->activeInHierarchy_ = out->activeSelf_;
    // References into the copied tree are sent to the copies, looked up in sorted lists (a
    // template is a few objects: no table to build).
    auto byKey = [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); };
    std::sort(objs.begin(), objs.end(), byKey);
    std::vector<std::pair<const Component*, Component*>> comps = pairs;
    std::sort(comps.begin(), comps.end(), byKey);
    auto lookUp = [](const auto& list, auto* key) {
        auto it = std::lower_bound(list.begin(), list.end(), key,
                                   [](const auto& e, const auto* k) { return std::less<>()(e.first, k); });
        return it != list.end() && it->first == key ? it->second : nullptr;
    };
    Remapper r;
    r.object = [&](GameObject* g) -> GameObject* {
        GameObject* copy = lookUp(objs, static_cast<const GameObject*>(g));
        return copy ? copy : g;
    };
    r.component = [&](Component* c) -> Component* {
        Component* copy = lookUp(comps, static_cast<const Component*>(c));
        return copy ? copy : c;
    };
    for (auto& [src, dst] : pairs)
        for (auto& f : dst->type().fields)
            if (f.remap) f.remap(f.member(*dst), r);
    return out;
}

bool FieldTraits<Ref<GameObject>>::assign(Ref<GameObject>& m, const FieldValue& v) {
    if (std::holds_alternative<std::monostate>(v.v)) {
        m.reset();
        return true;
    }
    if (auto p = std::get_if<GameObject*>(&v.v)) {
        m.reset(*p);
        return true;
    }
    return false;
}

void FieldTraits<Ref<GameObject>>::remap(Ref<GameObject>& m, const Remapper& r) {
    if (GameObject* g = m.get()) m.reset(r.object(g));
}

Component* firstComponentWhere(GameObject& g, bool (*test)(Component*)) {
    for (auto& c : g.components())
        if (test(c.get())) return c.get();
    return nullptr;
}
