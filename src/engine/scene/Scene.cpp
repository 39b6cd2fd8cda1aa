#include "engine/scene/Scene.h"

#include "engine/host/Engine.h"
#include "engine/internal/Scheduler.h"
#include "engine/internal/Trace.h"

#include <algorithm>
#include <cassert>

Scene::Scene(Engine& engine) : engine_(engine), scheduler_(std::make_unique<Scheduler>()) {}

Scene::~Scene() {
    // Objects go before the scheduler and the services their destructors may reach.
    clearing_ = true;
    while (!roots_.empty()) {
        std::unique_ptr<GameObject> r = std::move(roots_.back());
        roots_.pop_back();
        std::vector<GameObject*> all;
        r->collect(all);
        for (GameObject* g : all)
            for (auto& c : g->components_)
                if (auto b = componentCast<Behaviour>(c.get())) b->stopAllRoutines();
        r.reset();
    }
    templates_.clear();
}

Time& Scene::time() const {
    return engine_.time();
}
Random& Scene::random() const {
    return engine_.random();
}
PreferenceStore& Scene::prefs() const {
    return engine_.prefs();
}
Log& Scene::log() const {
    return engine_.log();
}
Trace& Scene::trace() const {
    return engine_.trace();
}
Registry& Scene::registry() const {
    return engine_.registry();
}
SceneManager& Scene::scenes() const {
    return engine_.scenes();
}
Input& Scene::input() const {
    return engine_.input();
}
Content& Scene::content() const {
    return engine_.content();
}
Physics3D& Scene::physics3D() const {
    return engine_.physics3D();
}
Physics2D& Scene::physics2D() const {
    return engine_.physics2D();
}
AnimationSystem& Scene::animation() const {
    return engine_.animation();
}
AudioSystem& Scene::audio() const {
    return engine_.audio();
}
ScreenInterface& Scene::screen() const {
    return engine_.screen();
}
Device& Scene::device() const {
    return engine_.device();
}
AdService& Scene::ads() const {
    return engine_.ads();
}

// ---- making objects ----------------------------------------------------------------------------

GameObject* Scene::createObject(std::string name, GameObject* parent) {
    return adopt(std::make_unique<GameObject>(std::move(name)), parent);
}

GameObject* Scene::instantiate(const GameObject& tmpl, GameObject* parent) {
    return adopt(tmpl.clone(), parent);
}

GameObject* Scene::instantiate(const GameObject& tmpl, const Vec3& position, const Quat& rotation,
                               GameObject* parent) {
    auto copy = tmpl.clone();
    GameObject* g = copy.get();
    // Place it before it enters the scene, so its `awake` already sees where it is.
    g->parent_ = parent;
    g->setPosition(position);
    g->setRotation(rotation);
    g->parent_ = nullptr;
    return adopt(std::move(copy), parent);
}

GameObject* Scene::storeTemplate(std::unique_ptr<GameObject> tmpl) {
    templates_.push_back(std::move(tmpl));
    return templates_.back().get();
}

GameObject* Scene::adopt(std::unique_ptr<GameObject> tree, GameObject* parent) {
    assert(tree && !tree->scene_);
    if (parent && parent->scene_ != this) parent = nullptr;
    GameObject* g = tree.get();
    g->parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(tree));
    else
        roots_.push_back(std::move(tree));

    ++structureChanges_;
    std::vector<GameObject*> all;
    g->collect(all);
    // Work out the active flags of the whole tree without lifecycle calls.
    for (GameObject* o : all)
        o->activeInHierarchy_ = o->activeSelf_ && (o->parent_ ? o->parent_->activeInHierarchy_ : true);
    bool tracing = trace().enabled();
    for (GameObject* o : all) {
        o->scene_ = this;
        o->id_ = nextId_++;
        ++objectCount_;
        tagged(*o);
        for (auto& c : o->components_) {
            c->owner_ = o;
            if (auto b = componentCast<Behaviour>(c.get())) {
                b->listIndex_ = behaviours_.size();
                behaviours_.push_back(b);
                runs_.push_back(b->live_ && b->started_);
            }
        }
        if (tracing) {
            Vec3 p = o->position();
            trace().event("create", {{"id", o->id_},
                                     {"name", o->name_},
                                     {"tag", o->tag_},
                                     {"path", o->path()},
                                     {"pos", {p.x, p.y, p.z}}});
        }
    }
    std::vector<GameObject*> active;
    for (GameObject* o : all)
        if (o->activeInHierarchy_) active.push_back(o);
    if (!active.empty()) activated(active);
    return g;
}

// ---- lifecycle plumbing --------------------------------------------------------------------------

void Scene::activated(const std::vector<GameObject*>& objs) {
    std::vector<Ref<GameObject>> list(objs.begin(), objs.end());
    for (auto& r : list) {
        // Index walk: an `awake` may add components to an object of the list.
        for (size_t i = 0; r && r->activeInHierarchy_ && i < r->components_.size(); ++i) {
            Component* c = r->components_[i].get();
            if (c->awoken_) continue;
            c->awoken_ = true;
            c->awake();
        }
    }
    for (auto& r : list) {
        for (size_t i = 0; r && r->activeInHierarchy_ && i < r->components_.size(); ++i) {
            Component* c = r->components_[i].get();
            if (!c->enabled_ || c->live_) continue;
            enableComponent(*c);
        }
    }
}

void Scene::deactivated(const std::vector<GameObject*>& objs) {
    std::vector<Ref<GameObject>> list(objs.begin(), objs.end());
    for (auto& r : list) {
        if (!r || r->activeInHierarchy_) continue; // re-activated by an earlier onDisable
        for (auto& c : r->components_)
            if (auto b = componentCast<Behaviour>(c.get())) b->stopAllRoutines();
        for (size_t i = 0; r && i < r->components_.size(); ++i) {
            Component* c = r->components_[i].get();
            if (!c->live_) continue;
            c->live_ = false;
            runsChanged(*c);
            c->onDisable();
        }
    }
}

void Scene::componentAdded(Component& c) {
    if (auto b = componentCast<Behaviour>(&c)) {
        b->listIndex_ = behaviours_.size();
        behaviours_.push_back(b);
        runs_.push_back(b->live_ && b->started_);
    }
    if (!c.owner_->activeInHierarchy_) return;
    c.awoken_ = true;
    c.awake();
    if (c.enabled_ && c.owner_->activeInHierarchy_ && !c.live_) enableComponent(c);
}

void Scene::runsChanged(Component& c) {
    if (auto b = componentCast<Behaviour>(&c);
        b && b->listIndex_ < behaviours_.size() && behaviours_[b->listIndex_] == b)
        runs_[b->listIndex_] = b->live_ && b->started_;
}

void Scene::enableComponent(Component& c) {
    if (!c.owner_->activeInHierarchy_ || c.live_ || !c.enabled_) return;
    if (!c.awoken_) { // cannot normally happen: active objects have had `awake`
        c.awoken_ = true;
        c.awake();
        if (!c.enabled_ || c.live_ || !c.owner_->activeInHierarchy_) return;
    }
    c.live_ = true;
    runsChanged(c);
    // A behaviour enabled again before it started keeps its first place in the list.
    if (auto b = componentCast<Behaviour>(&c); b && !b->started_ && b->startIndex_ == SIZE_MAX) {
        b->startIndex_ = toStart_.size();
        toStart_.push_back(b);
    }
    c.onEnable();
}

void Scene::disableComponent(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    runsChanged(c);
    c.onDisable();
}

// ---- removing ------------------------------------------------------------------------------------

void Scene::remove(GameObject* obj, float delay) {
    if (!obj || obj->scene_ != this) return;
    double at = time().timeAsDouble() + std::max(0.0f, delay);
    if (obj->removeAt_ >= 0 && obj->removeAt_ <= at) return; // already due no later
    obj->removeAt_ = at;
    removals_.push_back({Ref<GameObject>(obj), {}, at});
}

void Scene::remove(Component* c, float delay) {
    if (!c || !c->inScene() || &c->scene() != this) return;
    double at = time().timeAsDouble() + std::max(0.0f, delay);
    c->removing_ = true;
    removals_.push_back({{}, Ref<Component>(c), at});
}

void Scene::keepAlive(GameObject* obj) {
    if (!obj) return;
    GameObject& r = obj->root(); // only whole trees survive a load
    r.keepAlive_ = true;
}

void Scene::runRemovals() {
    if (removals_.empty()) {
        if (needsCompact_) compact();
        return;
    }
    double now = time().timeAsDouble() + 1e-7;
    // Index walk: an `onDisable` may ask for more removals, which are due now too.
    for (size_t i = 0; i < removals_.size(); ++i) {
        if (removals_[i].at > now) continue;
        PendingRemoval p = removals_[i]; // a copy: removing may add to the list
        removals_[i].at = -1;            // done
        if (GameObject* g = p.obj.get()) {
            if (g->removeAt_ >= 0 && g->removeAt_ <= now) destroy(g);
        } else if (Component* c = p.comp.get()) {
            destroyComponent(c);
        }
    }
    std::erase_if(removals_, [](const PendingRemoval& p) { return p.at < 0 || (!p.obj && !p.comp); });
    if (needsCompact_) compact();
}

void Scene::destroy(GameObject* obj) {
    Ref<GameObject> self(obj);
    if (obj->activeInHierarchy_) {
        std::vector<GameObject*> all;
        obj->collect(all);
        for (GameObject* g : all)
            g->activeInHierarchy_ = false;
        deactivated(all);
    }
    if (!self) return;
    ++structureChanges_;
    std::vector<GameObject*> all;
    obj->collect(all);
    for (GameObject* g : all)
        forget(*g);

    std::unique_ptr<GameObject> owned;
    auto& list = obj->parent_ ? obj->parent_->children_ : roots_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == obj) {
            owned = std::move(*it);
            list.erase(it);
            break;
        }
    owned.reset();
}

void Scene::forget(GameObject& g) {
    if (trace().enabled()) {
        Vec3 p = g.position();
        trace().event("remove", {{"id", g.id_},
                                 {"name", g.name_},
                                 {"tag", g.tag_},
                                 {"path", g.path()},
                                 {"pos", {p.x, p.y, p.z}}});
    }
    for (auto& c : g.components_)
        forgetComponent(*c);
    untag(g);
    --objectCount_;
}

namespace {
constexpr std::string_view kUntagged = "Untagged";
}

void Scene::tagged(GameObject& g) {
    if (g.tag_ != kUntagged) tagLists_[g.tag_].push_back(&g);
}

void Scene::untag(GameObject& g) {
    if (g.tag_ == kUntagged) return;
    auto it = tagLists_.find(g.tag_);
    if (it == tagLists_.end()) return;
    // The latest are the likeliest to go: looked for from the back.
    auto& list = it->second;
    for (size_t i = list.size(); i-- > 0;)
        if (list[i] == &g) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
}

void Scene::forgetComponent(Component& c) {
    if (auto b = componentCast<Behaviour>(&c)) {
        b->stopAllRoutines();
        if (b->listIndex_ < behaviours_.size() && behaviours_[b->listIndex_] == b) {
            behaviours_[b->listIndex_] = nullptr;
            runs_[b->listIndex_] = false;
        }
        b->listIndex_ = SIZE_MAX;
        if (b->startIndex_ < toStart_.size() && toStart_[b->startIndex_] == b)
            toStart_[b->startIndex_] = nullptr;
        b->startIndex_ = SIZE_MAX;
        needsCompact_ = true;
    }
}

void Scene::destroyComponent(Component* c) {
    Ref<Component> self(c);
    if (c->live_) {
        c->live_ = false;
        runsChanged(*c);
        c->onDisable();
    }
    if (!self) return;
    forgetComponent(*c);
    auto& list = c->owner_->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            std::unique_ptr<Component> owned = std::move(*it);
            list.erase(it);
            owned.reset();
            break;
        }
}

void Scene::compact() {
    size_t j = 0;
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (!b) continue;
        b->listIndex_ = j;
        runs_[j] = runs_[i];
        behaviours_[j++] = b;
    }
    behaviours_.resize(j);
    runs_.resize(j);
    std::erase(toStart_, nullptr);
    indexStartList();
    needsCompact_ = false;
}

void Scene::clear(std::string newName) {
    clearing_ = true;
    std::vector<GameObject*> doomed;
    for (auto& r : roots_)
        if (!r->keepAlive_) doomed.push_back(r.get());
    for (GameObject* g : doomed)
        destroy(g);
    compact();
    clearing_ = false;
    name_ = std::move(newName);
}

// ---- frame phases ----------------------------------------------------------------------------------

void Scene::indexStartList() {
    for (size_t i = 0; i < toStart_.size(); ++i)
        if (Behaviour* b = toStart_[i]) b->startIndex_ = i;
}

void Scene::runStart() {
    size_t n = toStart_.size();
    for (size_t i = 0; i < n && i < toStart_.size(); ++i) {
        Behaviour* b = toStart_[i];
        if (!b) continue;
        b->startIndex_ = SIZE_MAX; // out of the list (enabled again later, it goes back in)
        if (b->started_ || !b->live_) continue;
        b->started_ = true;
        runsChanged(*b);
        b->start();
    }
    // Behaviours enabled during this phase start next frame; keep them.
    toStart_.erase(toStart_.begin(),
                   toStart_.begin() + static_cast<std::ptrdiff_t>(std::min(n, toStart_.size())));
    indexStartList();
}

void Scene::runUpdate() {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        if (runs_[i]) behaviours_[i]->update();
    }
}

void Scene::runRoutines() {
    scheduler_->resumeDue();
}

void Scene::runLateUpdate() {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        if (runs_[i]) behaviours_[i]->lateUpdate();
    }
}

// ---- finding -----------------------------------------------------------------------------------------

namespace {
GameObject* findByName(GameObject& g, std::string_view name) {
    if (!g.activeInHierarchy()) return nullptr;
    if (g.name() == name) return &g;
    for (size_t i = 0; i < g.childCount(); ++i)
        if (auto p = findByName(*g.child(i), name)) return p;
    return nullptr;
}
} // namespace

GameObject* Scene::findPath(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != first) continue;
        if (slash == std::string_view::npos) return r.get();
        if (auto g = r->findChild(path.substr(slash + 1))) return g;
    }
    return nullptr;
}

GameObject* Scene::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* g = findPath(nameOrPath);
        return g && g->activeInHierarchy() ? g : nullptr;
    }
    for (auto& r : roots_)
        if (auto p = findByName(*r, nameOrPath)) return p;
    return nullptr;
}

bool Scene::callOperation(std::string_view path, std::string_view op, std::string_view argText) {
    GameObject* g = findPath(path);
    if (!g) {
        log().error("call " + std::string(op) + ": there is no object at \"" + std::string(path) + "\"");
        return false;
    }
    OpArg arg;
    if (!argText.empty()) arg = std::string(argText);
    if (!g->call(op, arg)) {
        log().error("call: no behaviour on \"" + std::string(path) + "\" has an operation \"" +
                    std::string(op) + "\"");
        return false;
    }
    return true;
}
