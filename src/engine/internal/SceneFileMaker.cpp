// Making a checked file's objects, outside the scene, and the stored copies of templates: the
// trees first, then the fields, once every object exists. A call that fails leaves nothing of
// what it made in store.
#include "engine/internal/SceneFiles.h"

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeDesc.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <variant>
#include <vector>

namespace {
// Making a file's objects: the trees first, then the fields, once every object exists.
struct Maker {
    SceneFiles& files;
    const FileDef& def;
    // The stored copy of a template a field names; its own fields may be set later.
    std::function<Result<GameObject*>(const std::string&)> templateCopy;
    std::vector<GameObject*> roots;
    // Components whose fields are set once every object exists. Where each one is, for a
    // message, is read off its object's parents only when something is refused.
    std::vector<std::tuple<Component*, const ComponentDef*, GameObject*>> pending;
    std::unordered_map<std::string_view, GameObject*> rootIndex; // the first root of each name

    static std::string pathOf(const GameObject& g) {
        return g.parent() ? pathOf(*g.parent()) + "/" + g.name() : g.name();
    }

    // `path` is where `o` is, for messages: its parent's path and its name.
    Result<std::unique_ptr<GameObject>> tree(const ObjectDef& o, const GameObject* parent) {
        using R = Result<std::unique_ptr<GameObject>>;
        auto path = [&] { return parent ? pathOf(*parent) + "/" + o.name : o.name; };
        std::unique_ptr<GameObject> g;
        if (!o.use.empty()) {
            auto proto = files.prototype(o.use);
            if (!proto) return R::failure(def.file + ": " + path() + ": " + proto.error());
            g = proto.value()->clone();
            g->setName(o.name);
        } else {
            g = std::make_unique<GameObject>(o.name);
        }
        if (o.hasTag || o.use.empty()) g->setTag(o.tag);
        if (o.hasLayer || o.use.empty()) g->setLayer(o.layer);
        if (o.hasActive || o.use.empty()) g->setActive(o.active);
        if (o.hasPosition || o.use.empty()) g->setLocalPosition(o.position);
        if (o.hasRotation || o.use.empty()) g->setLocalRotation(o.rotation);
        if (o.hasScale || o.use.empty()) g->setLocalScale(o.scale);
        for (const ComponentDef& c : o.components) {
            std::unique_ptr<Component> comp = c.type->make();
            comp->setEnabled(c.enabled);
            Component* raw = g->attach(std::move(comp));
            pending.emplace_back(raw, &c, g.get());
        }
        for (const ObjectDef& ch : o.children) {
            auto sub = tree(ch, g.get());
            if (!sub) return sub;
            g->addChild(std::move(sub.value()));
        }
        return g;
    }

    GameObject* find(std::string_view path, GameObject* self) {
        if (path == ".") return self;
        size_t slash = path.find('/');
        auto r = rootIndex.find(path.substr(0, slash));
        if (r == rootIndex.end()) return nullptr;
        return slash == std::string_view::npos ? r->second : r->second->findChild(path.substr(slash + 1));
    }

    template <class At>
    Result<FieldValue> resolve(const ValueDef& v, const FieldDesc& f, GameObject* self, const At& at) {
        using R = Result<FieldValue>;
        switch (v.kind) {
        case ValueDef::Kind::Plain:
            return v.plain;
        case ValueDef::Kind::List: {
            std::vector<FieldValue> items;
            for (const ValueDef& i : v.items) {
                auto r = resolve(i, f, self, at);
                if (!r) return r;
                items.push_back(std::move(r.value()));
            }
            return FieldValue{std::move(items)};
        }
        case ValueDef::Kind::ObjectPath: {
            GameObject* g = find(v.text, self);
            if (!g) return R::failure(at() + ": there is no object at \"" + v.text + "\"");
            return FieldValue{g};
        }
        case ValueDef::Kind::ComponentPath: {
            GameObject* g = find(v.text, self);
            if (!g) return R::failure(at() + ": there is no object at \"" + v.text + "\"");
            Component* c = f.pick ? f.pick(*g) : nullptr;
            if (!c)
                return R::failure(at() + ": \"" + v.text + "\" has no " +
                                  (f.componentType ? f.componentType().name : std::string("such component")));
            return FieldValue{c};
        }
        case ValueDef::Kind::Template: {
            auto p = templateCopy(v.text);
            if (!p) return R::failure(at() + ": " + p.error());
            return FieldValue{p.value()};
        }
        case ValueDef::Kind::Call: {
            std::vector<FieldValue> call;
            if (v.nullTarget) {
                call.emplace_back();
            } else {
                GameObject* g = find(v.text, self);
                if (!g) return R::failure(at() + ": there is no object at \"" + v.text + "\"");
                call.emplace_back(g);
            }
            call.emplace_back(v.op);
            if (auto s = std::get_if<std::string>(&v.arg))
                call.emplace_back(*s);
            else if (auto i = std::get_if<int>(&v.arg))
                call.emplace_back(int64_t{*i});
            else if (auto fl = std::get_if<float>(&v.arg))
                call.emplace_back(double{*fl});
            return FieldValue{std::move(call)};
        }
        }
        return R::failure(at() + ": unreadable value");
    }

    Status fields() {
        for (const GameObject* r : roots)
            rootIndex.emplace(r->name(), const_cast<GameObject*>(r));
        for (auto& [comp, cdef, obj] : pending)
            for (const FieldDef& f : cdef->fields) {
                // named captures: clang 14 cannot capture structured bindings through [&]
                auto at = [&, &obj = obj, &cdef = cdef] {
                    return def.file + ": " + pathOf(*obj) + ": " + cdef->type->name + "." + f.desc->name;
                };
                auto v = resolve(f.value, *f.desc, obj, at);
                if (!v) return Status::failure(v.error());
                if (!f.desc->set(*comp, v.value()))
                    return Status::failure(at() + ": the value does not suit this field (" +
                                           fieldKindName(f.desc->kind) + ")");
            }
        return {};
    }
};
} // namespace

Result<std::vector<std::unique_ptr<GameObject>>> SceneFiles::make(const FileDef& def) {
    using R = Result<std::vector<std::unique_ptr<GameObject>>>;
    bool outermost = making_++ == 0;
    Maker m{*this, def, [this](const std::string& n) { return prototypeTree(n); }, {}, {}, {}};
    std::vector<std::unique_ptr<GameObject>> roots;
    Status s;
    for (const ObjectDef& r : def.roots) {
        auto t = m.tree(r, nullptr);
        if (!t) {
            s = Status::failure(t.error());
            break;
        }
        m.roots.push_back(t.value().get());
        roots.push_back(std::move(t.value()));
    }
    if (s) s = m.fields();
    if (s) s = setWaitingFields();
    --making_;
    if (outermost) endBatch(s);
    if (!s) return R::failure(s.error());
    return roots;
}

Result<GameObject*> SceneFiles::prototype(const std::string& name) {
    using R = Result<GameObject*>;
    bool outermost = making_++ == 0;
    auto root = prototypeTree(name);
    Status s = root ? setWaitingFields() : Status::failure(root.error());
    --making_;
    if (outermost) endBatch(s);
    if (!s) return R::failure(s.error());
    return root;
}

Result<GameObject*> SceneFiles::prototypeTree(const std::string& name) {
    using R = Result<GameObject*>;
    if (auto it = prototypes_.find(name); it != prototypes_.end()) return it->second.get();
    if (building_.count(name)) return R::failure("template \"" + name + "\" contains itself");
    auto def = templ(name);
    if (!def) return R::failure(def.error());
    if (Status s = checkReferences(*def.value()); !s) return R::failure(s.error());
    std::shared_ptr<const FileDef> file = def.value();
    building_.insert(name);
    auto m = std::make_shared<Maker>(
        Maker{*this, *file, [this](const std::string& n) { return prototypeTree(n); }, {}, {}, {}});
    auto tree = m->tree(file->roots[0], nullptr);
    building_.erase(name);
    if (!tree) return R::failure(tree.error());
    GameObject* root = tree.value().get();
    m->roots.push_back(root);
    // Stored before its fields are set, so that templates referring to each other find each other.
    prototypes_[name] = std::move(tree.value());
    batch_.push_back(name);
    waitingFields_.emplace_back([m, file] { return m->fields(); });
    return root;
}

Status SceneFiles::setWaitingFields() {
    // One after the other, not one inside the other: a template's fields may name the next.
    while (!waitingFields_.empty()) {
        auto set = std::move(waitingFields_.front());
        waitingFields_.pop_front();
        if (Status s = set(); !s) return s;
    }
    return {};
}

void SceneFiles::endBatch(const Status& made) {
    if (!made) {
        // Nothing half-made stays in store: every copy this call made goes (kept alive for
        // whatever already points at it), and a later load makes them again.
        for (const std::string& n : batch_)
            if (auto it = prototypes_.find(n); it != prototypes_.end()) {
                retired_.push_back(std::move(it->second));
                prototypes_.erase(it);
            }
        waitingFields_.clear();
    }
    batch_.clear();
}
