#include "engine/internal/SceneFiles.h"

#include "engine/host/Engine.h"
#include "engine/internal/SceneFileReader.h"
#include "engine/platform/Device.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace {
// A file scene on its way in: read and checked on the worker, made on the game thread.
class PreparedFileScene : public PreparedScene {
public:
    PreparedFileScene(SceneFiles& files, std::shared_ptr<const FileDef> def)
        : files_(files), def_(std::move(def)) {}
    Status materialize(Scene&) override {
        auto made = files_.make(*def_);
        if (!made) return Status::failure(made.error());
        roots_ = std::move(made.value());
        return {};
    }
    void build(Scene& scene) override {
        for (auto& r : roots_)
            scene.adopt(std::move(r));
        roots_.clear();
    }

private:
    SceneFiles& files_;
    std::shared_ptr<const FileDef> def_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

class FileSceneSource : public SceneSource {
public:
    FileSceneSource(SceneFiles& files, std::string name) : files_(files), name_(std::move(name)) {}
    Result<std::unique_ptr<PreparedScene>> prepare(LoadProgress& progress) const override {
        using R = Result<std::unique_ptr<PreparedScene>>;
        progress.setTotal(2);
        auto def = files_.scene(name_, &progress);
        if (!def) return R::failure(def.error());
        if (Status s = files_.checkReferences(*def.value(), &progress); !s) return R::failure(s.error());
        progress.advance();
        return std::unique_ptr<PreparedScene>(std::make_unique<PreparedFileScene>(files_, def.value()));
    }

private:
    SceneFiles& files_;
    std::string name_;
};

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

SceneFiles::SceneFiles(Engine& engine) : engine_(engine) {}

SceneFiles::~SceneFiles() = default;

std::filesystem::path SceneFiles::scenesFolder() const {
    return engine_.content().root() / "scenes";
}
std::filesystem::path SceneFiles::templatesFolder() const {
    return engine_.content().root() / "templates";
}

bool SceneFiles::hasScene(std::string_view name) const {
    std::error_code ec;
    return Content::validName(name) &&
           std::filesystem::is_regular_file(scenesFolder() / (std::string(name) + ".json"), ec);
}

namespace {
std::vector<std::string> jsonNames(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return out;
    for (std::filesystem::directory_iterator i(dir, ec), end; !ec && i != end; i.increment(ec)) {
        std::error_code e;
        if (i->is_regular_file(e) && i->path().extension() == ".json")
            out.push_back(i->path().stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

std::vector<std::string> SceneFiles::sceneNames() const {
    return jsonNames(scenesFolder());
}
std::vector<std::string> SceneFiles::templateNames() const {
    return jsonNames(templatesFolder());
}

Result<std::shared_ptr<const FileDef>> SceneFiles::readFile(const std::filesystem::path& file,
                                                            const std::string& name, bool isTemplate) {
    using R = Result<std::shared_ptr<const FileDef>>;
    std::string rel = file.lexically_relative(engine_.content().root()).generic_string();
    if (Status inside = engine_.content().checkInside(file); !inside)
        return R::failure(rel + ": " + inside.error());
    auto text = Content::readFile(file, SceneFileReader::kMaxBytes);
    if (!text) return R::failure(rel + ": " + text.error());
    SceneFileReader reader(engine_.registry(), engine_.content());
    auto def = reader.read(text.value(), rel, name, isTemplate);
    if (!def) return R::failure(def.error());
    return std::shared_ptr<const FileDef>(std::make_shared<FileDef>(std::move(def.value())));
}

Result<std::shared_ptr<const FileDef>> SceneFiles::scene(const std::string& name, LoadProgress* progress) {
    using R = Result<std::shared_ptr<const FileDef>>;
    {
        std::lock_guard lock(mutex_);
        if (auto it = scenes_.find(name); it != scenes_.end()) {
            if (progress) progress->advance();
            return it->second;
        }
    }
    if (!hasScene(name)) return R::failure("there is no scene file scenes/" + name + ".json");
    auto def = readFile(scenesFolder() / (name + ".json"), name, false);
    if (!def) return def;
    if (progress) {
        // Each template the scene names is a step of the loading bar.
        std::set<std::string> names;
        std::function<void(const ObjectDef&)> walk = [&](const ObjectDef& o) {
            if (!o.use.empty()) names.insert(o.use);
            for (auto& c : o.components)
                for (auto& f : c.fields) {
                    if (f.value.kind == ValueDef::Kind::Template) names.insert(f.value.text);
                    for (auto& i : f.value.items)
                        if (i.kind == ValueDef::Kind::Template) names.insert(i.text);
                }
            for (auto& ch : o.children)
                walk(ch);
        };
        for (auto& r : def.value()->roots)
            walk(r);
        progress->setTotal(progress->total() + static_cast<int>(names.size()));
        progress->advance();
    }
    std::lock_guard lock(mutex_);
    scenes_[name] = def.value();
    return def;
}

Result<std::shared_ptr<const FileDef>> SceneFiles::templ(const std::string& name) {
    using R = Result<std::shared_ptr<const FileDef>>;
    {
        std::lock_guard lock(mutex_);
        if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    }
    std::error_code ec;
    std::filesystem::path file = templatesFolder() / (name + ".json");
    if (!Content::validName(name) || !std::filesystem::is_regular_file(file, ec))
        return R::failure("there is no template file templates/" + name + ".json");
    auto def = readFile(file, name, true);
    if (!def) return def;
    std::lock_guard lock(mutex_);
    templates_[name] = def.value();
    return def;
}

namespace {
std::string chainText(const std::vector<std::string>& chain, const std::string& last = "") {
    std::string c;
    for (auto& n : chain)
        c += (c.empty() ? "" : " -> ") + n;
    if (!last.empty()) c += " -> " + last;
    return c;
}
} // namespace

Status SceneFiles::expand(const ObjectDef& o, int level, std::vector<std::string>& chain,
                          const std::string& where, Expansion& out) {
    if (level > kMaxDepth)
        return Status::failure(where + ": objects nest more than " + std::to_string(kMaxDepth) +
                               " levels deep, counting those of the templates they use" +
                               (chain.empty() ? "" : " (" + chainText(chain) + ")"));
    Expansion e{1, 1, 0};
    if (!o.use.empty()) {
        if (std::find(chain.begin(), chain.end(), o.use) != chain.end())
            return Status::failure(where + ": template \"" + o.use + "\" contains itself (" +
                                   chainText(chain, o.use) + ")");
        auto t = expandTemplate(o.use, level, chain, where);
        if (!t) return Status::failure(t.error());
        e = t.value();
    }
    for (const ObjectDef& ch : o.children) {
        Expansion c;
        if (Status s = expand(ch, level + 1, chain, where + "/" + ch.name, c); !s) return s;
        e.objects += c.objects;
        e.depth = std::max(e.depth, c.depth + 1);
        e.nesting = std::max(e.nesting, c.nesting);
        if (e.objects > kMaxObjects)
            return Status::failure(where + ": makes more than " + std::to_string(kMaxObjects) +
                                   " objects with the templates it uses");
    }
    out = e;
    return {};
}

Result<SceneFiles::Expansion> SceneFiles::expandTemplate(const std::string& name, int level,
                                                         std::vector<std::string>& chain,
                                                         const std::string& where) {
    using R = Result<Expansion>;
    auto fits = [&](const Expansion& e) -> Status {
        if (static_cast<int>(chain.size()) + e.nesting > kMaxTemplateNesting)
            return Status::failure(where + ": templates are nested more than " +
                                   std::to_string(kMaxTemplateNesting) + " deep (" + chainText(chain, name) +
                                   " -> ...)");
        if (level + e.depth - 1 > kMaxDepth)
            return Status::failure(where + ": objects nest more than " + std::to_string(kMaxDepth) +
                                   " levels deep, counting those of the templates they use (" +
                                   chainText(chain, name) + ")");
        return {};
    };
    {
        std::lock_guard lock(mutex_);
        if (auto it = expansions_.find(name); it != expansions_.end()) {
            if (Status s = fits(it->second); !s) return R::failure(s.error());
            return it->second;
        }
    }
    if (static_cast<int>(chain.size()) >= kMaxTemplateNesting)
        return R::failure(fits(Expansion{0, 0, 1}).error());
    auto def = templ(name);
    if (!def) return R::failure(where + ": " + def.error());
    const ObjectDef& root = def.value()->roots[0];
    chain.push_back(name);
    Expansion e;
    Status s = expand(root, level, chain, def.value()->file + ": " + root.name, e);
    chain.pop_back();
    if (!s) return R::failure(s.error());
    e.nesting += 1;
    std::lock_guard lock(mutex_);
    expansions_[name] = e;
    return e;
}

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

std::shared_ptr<const SceneSource> SceneFiles::sourceFor(std::string_view name) {
    if (!hasScene(name)) return nullptr;
    return std::make_shared<FileSceneSource>(*this, std::string(name));
}

Status SceneFiles::checkAll() {
    // Checked afresh, with the scenes that operations name looked up too.
    reload();
    checkSceneNames_ = true;
    struct Off {
        bool& flag;
        ~Off() { flag = false; }
    } off{checkSceneNames_};
    // Every sprite, sound and animation, also those no scene names yet, decoded in full.
    Content& content = engine_.content();
    if (Status s = content.checkEntries(); !s) return s;
    for (std::type_index kind : content.kinds())
        for (const std::string& name : content.list(kind))
            if (Status s = content.verify(kind, name); !s) return s;
    for (const std::string& t : templateNames()) {
        auto p = prototype(t);
        if (!p) return Status::failure(p.error());
    }
    for (const std::string& s : sceneNames()) {
        auto def = scene(s);
        if (!def) return Status::failure(def.error());
        if (Status st = checkReferences(*def.value()); !st) return st;
        auto made = make(*def.value());
        if (!made) return Status::failure(made.error());
    }
    return {};
}

void SceneFiles::reload() {
    std::lock_guard lock(mutex_);
    scenes_.clear();
    templates_.clear();
    expansions_.clear();
    checked_.clear();
    for (auto& [n, p] : prototypes_)
        retired_.push_back(std::move(p));
    prototypes_.clear();
    waitingFields_.clear();
    batch_.clear();
    engine_.content().clearCache();
}
