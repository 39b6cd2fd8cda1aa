// The reference check of a scene or template file, before any object exists: object paths,
// templates (which must exist; each one the file leads to is checked once, after the file), and
// operations bound to buttons (the target must have one).
#include "engine/internal/SceneFiles.h"

#include "engine/platform/Device.h"
#include "engine/scene/TypeDesc.h"

#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace {
// Everything the reference check needs while walking one file. Templates it meets are queued
// and checked afterwards, one after the other, however long a chain of them is.
struct Checker {
    SceneFiles& files;
    const FileDef& def;
    std::set<std::string>& checkedTemplates;
    std::vector<std::string>& queue;
    LoadProgress* progress;
    bool sceneNames; // also look up the scenes operations name (a content check)

    // The first root of each name, so that a reference is found without a walk of the roots.
    std::unordered_map<std::string_view, const ObjectDef*> rootIndex = [this] {
        std::unordered_map<std::string_view, const ObjectDef*> index;
        index.reserve(def.roots.size());
        for (const ObjectDef& r : def.roots)
            index.emplace(r.name, &r);
        return index;
    }();

    // The child of that name an object will have once made: its template's children come first,
    // then its own.
    const ObjectDef* child(const ObjectDef& o, std::string_view name) {
        if (!o.use.empty())
            if (auto t = files.templ(o.use); t)
                for (const ObjectDef& c : t.value()->roots[0].children)
                    if (c.name == name) return &c;
        for (const ObjectDef& c : o.children)
            if (c.name == name) return &c;
        return nullptr;
    }
    // The component classes an object will carry once made.
    void components(const ObjectDef& o, std::vector<const TypeDesc*>& out, int depth = 0) {
        if (!o.use.empty() && depth < SceneFiles::kMaxTemplateNesting)
            if (auto t = files.templ(o.use); t) components(t.value()->roots[0], out, depth + 1);
        for (const ComponentDef& c : o.components)
            out.push_back(c.type);
    }
    const ObjectDef* find(std::string_view path, const ObjectDef* self) {
        if (path == ".") return self;
        if (path.empty()) return nullptr;
        size_t slash = path.find('/');
        auto root = rootIndex.find(path.substr(0, slash));
        const ObjectDef* cur = root == rootIndex.end() ? nullptr : root->second;
        while (cur && slash != std::string_view::npos) {
            path = path.substr(slash + 1);
            slash = path.find('/');
            cur = child(*cur, path.substr(0, slash));
        }
        return cur;
    }

    // `at` makes the message prefix, only when something is refused.
    template <class At> Status value(const ValueDef& v, const ObjectDef& self, const At& at) {
        switch (v.kind) {
        case ValueDef::Kind::Plain:
            return {};
        case ValueDef::Kind::List:
            for (const ValueDef& i : v.items)
                if (Status s = value(i, self, at); !s) return s;
            return {};
        case ValueDef::Kind::ObjectPath:
        case ValueDef::Kind::ComponentPath:
            if (!find(v.text, &self))
                return Status::failure(at() + ": there is no object at \"" + v.text + "\"");
            return {};
        case ValueDef::Kind::Template:
            return templateRef(v.text, at);
        case ValueDef::Kind::Call: {
            if (v.nullTarget) return {};
            const ObjectDef* target = find(v.text, &self);
            if (!target) return Status::failure(at() + ": there is no object at \"" + v.text + "\"");
            std::vector<const TypeDesc*> types;
            components(*target, types);
            for (const TypeDesc* t : types)
                if (const OpDesc* op = t->op(v.op)) {
                    auto scene = std::get_if<std::string>(&v.arg);
                    if (sceneNames && op->namesScene && scene && !files.hasScene(*scene))
                        return Status::failure(at() + ": " + v.op + " names the scene \"" + *scene +
                                               "\", which has no file scenes/" + *scene + ".json");
                    if (sceneNames && op->namesAddress && (!scene || !Device::isWebAddress(*scene)))
                        return Status::failure(at() + ": " + v.op + " is given \"" + (scene ? *scene : "") +
                                               "\", which is not a web address (https://...)");
                    return {};
                }
            return Status::failure(at() + ": nothing on \"" + v.text + "\" has an operation \"" + v.op +
                                   "\"");
        }
        }
        return {};
    }

    template <class At> Status templateRef(const std::string& name, const At& at) {
        auto t = files.templ(name);
        if (!t) return Status::failure(at() + ": " + t.error());
        if (checkedTemplates.insert(name).second) {
            if (progress) progress->advance();
            queue.push_back(name);
        }
        return {};
    }

    Status object(const ObjectDef& o, const std::string& path) {
        auto objectAt = [&] { return def.file + ": " + path; };
        if (!o.use.empty())
            if (Status s = templateRef(o.use, objectAt); !s) return s;
        for (const ComponentDef& c : o.components)
            for (const FieldDef& f : c.fields) {
                auto fieldAt = [&] { return objectAt() + ": " + c.type->name + "." + f.desc->name; };
                if (Status s = value(f.value, o, fieldAt); !s) return s;
            }
        for (const ObjectDef& ch : o.children)
            if (Status s = object(ch, path + "/" + ch.name); !s) return s;
        return {};
    }
};
} // namespace

Status SceneFiles::checkReferences(const FileDef& def, LoadProgress* progress) {
    if (def.isTemplate) {
        std::lock_guard lock(mutex_);
        if (checked_.count(def.name)) return {};
    }
    // The bounds first: nothing after this walks deeper or makes more than they allow.
    std::vector<std::string> chain;
    if (def.isTemplate) chain.push_back(def.name);
    int64_t objects = 0;
    for (const ObjectDef& r : def.roots) {
        Expansion e;
        if (Status s = expand(r, 1, chain, def.file + ": " + r.name, e); !s) return s;
        objects += e.objects;
    }
    std::set<std::string> seen;
    if (def.isTemplate) seen.insert(def.name);
    std::vector<std::string> queue;
    Checker c{*this, def, seen, queue, progress, checkSceneNames_};
    for (const ObjectDef& r : def.roots)
        if (Status s = c.object(r, r.name); !s) return s;
    // Every template the file leads to, through `use` or a field, gets a stored copy: check each
    // once, and count its objects.
    for (size_t i = 0; i < queue.size(); ++i) {
        const std::string name = queue[i];
        std::vector<std::string> none;
        auto e = expandTemplate(name, 1, none, def.file);
        if (!e) return Status::failure(e.error());
        objects += e.value().objects;
        if (objects > kMaxObjects)
            return Status::failure(def.file + ": makes more than " + std::to_string(kMaxObjects) +
                                   " objects with the templates it uses");
        {
            std::lock_guard lock(mutex_);
            if (checked_.count(name)) continue;
        }
        auto t = templ(name);
        if (!t) return Status::failure(def.file + ": " + t.error());
        Checker sub{*this, *t.value(), seen, queue, nullptr, checkSceneNames_};
        if (Status s = sub.object(t.value()->roots[0], t.value()->roots[0].name); !s) return s;
    }
    std::lock_guard lock(mutex_);
    if (def.isTemplate) checked_.insert(def.name);
    checked_.insert(queue.begin(), queue.end());
    return {};
}
