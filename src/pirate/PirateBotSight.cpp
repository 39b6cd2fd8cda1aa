#include "pirate/PirateBotSight.h"

#include "common/Tags.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScreenInterface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

namespace {
// What a player learns in a few games: a ball comes down about a second after its mark shows,
// a mine needs a moment to come up.
constexpr float kMarkGrace = 0.95f; // from a mark's first sight to its ball's arrival, less a margin
constexpr float kBallGrace = 0.4f;  // from a ball's first sight to its landing, less a margin
constexpr float kMineGrace = 0;     // a mine can be touched from its first sight
constexpr float kMarkRadius = 12;   // ball, pirate and a margin
constexpr float kMineRadius = 13;
constexpr float kWoodRadius = 16; // floating wood stuns, and a stunned pirate cannot dodge
constexpr float kRockRadius = 13;
constexpr float kSharkRadius = 18;
constexpr float kSignLead = 4; // from a sign's first sight until its shark may be out

bool startsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}
} // namespace

std::optional<Vec2> PirateBotSight::ground(const Camera& cam, const Vec3& world) {
    // Only what the camera shows counts: a point on the screen, read back onto the water.
    Vec3 s = cam.worldToScreenPoint(world);
    if (!(s.z > 0) || s.x < 0 || s.y < 0 || s.x > static_cast<float>(cam.pixelWidth()) ||
        s.y > static_cast<float>(cam.pixelHeight()))
        return std::nullopt;
    return water(cam, {s.x, s.y});
}

std::optional<Vec2> PirateBotSight::water(const Camera& cam, Vec2 screen) {
    Ray r = cam.screenPointToRay(screen);
    if (std::fabs(r.direction.y) < 1e-6f) return std::nullopt;
    float t = -r.origin.y / r.direction.y;
    if (t < 0) return std::nullopt;
    Vec3 p = r.point(t);
    return Vec2{p.x, p.z};
}

std::optional<Vec2> PirateBotSight::groundOf(const GameObject& g, const Camera& cam) {
    auto it = grounds_.find(g.id());
    if (it != grounds_.end() && !g.movedSince(it->second.stamp)) return it->second.at;
    std::optional<Vec2> at = ground(cam, g.position());
    grounds_[g.id()] = {transformChanges_, at};
    return at;
}

float PirateBotSight::age(uint64_t id) {
    auto it = firstSeen_.find(id);
    double first = it == firstSeen_.end() ? clock_ : it->second;
    seenNow_[id] = first;
    return static_cast<float>(clock_ - first);
}

void PirateBotSight::forget() {
    firstSeen_.clear();
    gathered_ = false;
}

namespace {
// What a thing on the water is to the bot, by its name and tag (and its parent's).
enum class Kind { None, Pirate, Mark, Shadow, Mine, Wood, Rock, Shark, Token, Post };

Kind kindOf(const GameObject& g) {
    // (Compared as views: a name of another length is told apart at once. Most objects carry
    // no tag, and "Untagged" holds none of the tag words.)
    const std::string_view name = g.name();
    const std::string_view tag = g.tag();
    const bool tagged = tag != "Untagged";
    const GameObject* parent = g.parent();
    if (!parent && name == "Pirate") return Kind::Pirate;
    if (tagged && has(tag, tags::Warning)) return Kind::Mark;
    if (name == "Shadow" && parent && has(parent->tag(), tags::Cannon)) return Kind::Shadow;
    if (!parent && name == tags::Mine) return Kind::Mine;
    if (!parent && name == tags::Wood) return Kind::Wood;
    if (tagged && has(tag, tags::Rock)) return Kind::Rock;
    if (tagged && has(tag, tags::Shark)) return Kind::Shark;
    if (!parent && tag == tags::Token) return Kind::Token;
    if (parent && startsWith(name, "Post ") && startsWith(parent->name(), "Wall")) return Kind::Post;
    return Kind::None;
}
} // namespace

void PirateBotSight::see(const GameObject& g, int kind, const Camera& cam) {
    auto add = [&](float radius, float grace, Vec2 velocity = {}) {
        if (age(g.id()) < reaction_) return; // not noticed yet
        if (auto at = groundOf(g, cam))
            seen_.hazards.push_back({*at, radius, std::max(0.0f, grace), velocity});
    };
    switch (static_cast<Kind>(kind)) {
    case Kind::None:
        break;
    case Kind::Pirate:
        seen_.pirate = groundOf(g, cam);
        break;
    case Kind::Mark:
        add(kMarkRadius, kMarkGrace - age(g.id()));
        break;
    case Kind::Shadow:
        add(kMarkRadius, kBallGrace - age(g.id()));
        break;
    case Kind::Mine:
        add(kMineRadius, kMineGrace - age(g.id()));
        break;
    case Kind::Wood:
        add(kWoodRadius, 0);
        break;
    case Kind::Rock:
        add(kRockRadius, 0);
        break;
    case Kind::Shark: {
        // Its course is read from where it was a moment ago.
        Vec2 velocity;
        if (auto at = groundOf(g, cam)) {
            sharkNow_[g.id()] = *at;
            auto was = sharkWas_.find(g.id());
            if (was != sharkWas_.end() && frameSeconds_ > 0)
                velocity = (*at - was->second) * (1 / frameSeconds_);
        }
        add(kSharkRadius, 0, velocity);
        break;
    }
    case Kind::Token:
        if (age(g.id()) >= reaction_) seen_.token = groundOf(g, cam);
        break;
    case Kind::Post:
        if (auto at = groundOf(g, cam)) {
            if (!seen_.walls) {
                seen_.left = seen_.right = at->x;
                seen_.near = seen_.far = at->y;
                seen_.walls = true;
            }
            seen_.left = std::min(seen_.left, at->x);
            seen_.right = std::max(seen_.right, at->x);
            seen_.near = std::min(seen_.near, at->y);
            seen_.far = std::max(seen_.far, at->y);
        }
        break;
    }
}

void PirateBotSight::gather(Scene& scene) {
    if (gathered_ && scene.structureChanges() == structure_ && &scene == gatheredFrom_) return;
    gathered_ = true;
    structure_ = scene.structureChanges();
    gatheredFrom_ = &scene;
    // The things the bot may know come from the scene's lists by tag (marks, rocks, sharks, the
    // balls' shadows under their ball, a token) and from its top objects by name (the pirate,
    // mines, wood, the walls' posts). Each is looked at in the order of the scene's tree, a parent
    // before its children and those in their order, as a player's eye would sweep it; and not
    // at all where it hides under an inactive object or under something already told apart.
    found_.clear();
    kinds_.clear();
    for (const auto& [tag, list] : scene.tagLists()) {
        bool self =
            has(tag, tags::Warning) || has(tag, tags::Rock) || has(tag, tags::Shark) || tag == tags::Token;
        bool ball = has(tag, tags::Cannon);
        if (!self && !ball) continue;
        for (GameObject* g : list) {
            if (self) found_.push_back({g});
            if (ball)
                for (size_t i = 0; i < g->childCount(); ++i)
                    if (g->child(i)->name() == "Shadow") found_.push_back({g->child(i)});
        }
    }
    const auto& roots = scene.roots();
    for (const auto& root : roots) {
        const std::string_view name = root->name();
        if (name == "Pirate" || name == tags::Mine || name == tags::Wood) found_.push_back({root.get()});
        if (startsWith(name, "Wall"))
            for (size_t i = 0; i < root->childCount(); ++i)
                if (startsWith(root->child(i)->name(), "Post ")) found_.push_back({root->child(i)});
    }
    // Each one's place in the tree: the place of its top object among the roots, then of each
    // object down to it among its parent's children (a parent's place comes before its
    // children's). Things lie a few levels deep; one deeper than a place holds is put in order
    // by its whole path.
    bool deep = false;
    auto pathOf = [&roots](const GameObject* o) {
        std::vector<size_t> at;
        for (; o->parent(); o = o->parent()) {
            const GameObject* p = o->parent();
            size_t i = 0;
            while (i < p->childCount() && p->child(i) != o)
                ++i;
            at.push_back(i);
        }
        size_t r = 0;
        while (r < roots.size() && roots[r].get() != o)
            ++r;
        at.push_back(r);
        std::reverse(at.begin(), at.end());
        return at;
    };
    // The top objects' places among the roots are read in one walk over the roots (there are
    // hundreds of roots, mostly splashes and foam, and a few dozen things): each top is noted in
    // a small table first. The places below a top are a parent's few children.
    constexpr size_t kSlots = 512; // a power of two, well over the things found
    auto slot = [](const GameObject* o) {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(o) >> 4) * 0x9E3779B97F4A7C15ull >> 55) &
               (kSlots - 1);
    };
    tops_.assign(kSlots, {nullptr, 0});
    bool table = found_.size() <= kSlots / 4;
    auto find = [&](const GameObject* o) -> Top* {
        for (size_t h = slot(o);; h = (h + 1) & (kSlots - 1))
            if (tops_[h].object == o || !tops_[h].object) return &tops_[h];
    };
    if (table) {
        for (const Found& f : found_) {
            const GameObject* top = f.object;
            while (top->parent())
                top = top->parent();
            Top* t = find(top);
            *t = {top, static_cast<uint32_t>(roots.size())}; // not among the roots: last, as before
        }
        for (size_t r = 0; r < roots.size(); ++r)
            if (Top* t = find(roots[r].get()); t->object) t->place = static_cast<uint32_t>(r);
    }
    for (auto& f : found_) {
        if (!table) {
            std::vector<size_t> at = pathOf(f.object);
            deep = deep || at.size() > f.place.size();
            f.depth = static_cast<uint32_t>(std::min(at.size(), f.place.size()));
            for (size_t k = 0; k < f.depth; ++k)
                f.place[k] = static_cast<uint32_t>(at[k]);
            continue;
        }
        // From the thing up to its top, then turned round.
        std::array<uint32_t, std::tuple_size_v<decltype(f.place)>> up{};
        size_t n = 0;
        const GameObject* o = f.object;
        for (; o->parent() && n + 1 < up.size(); o = o->parent()) {
            const GameObject* p = o->parent();
            uint32_t i = 0;
            while (i < p->childCount() && p->child(i) != o)
                ++i;
            up[n++] = i;
        }
        if (o->parent()) { // deeper than a place holds
            deep = true;
            std::vector<size_t> at = pathOf(f.object);
            f.depth = static_cast<uint32_t>(f.place.size());
            for (size_t k = 0; k < f.depth; ++k)
                f.place[k] = static_cast<uint32_t>(at[k]);
            continue;
        }
        up[n++] = find(o)->place;
        f.depth = static_cast<uint32_t>(n);
        for (size_t k = 0; k < n; ++k)
            f.place[k] = up[n - 1 - k];
    }
    auto before = [](const Found& a, const Found& b) {
        return std::lexicographical_compare(a.place.begin(), a.place.begin() + a.depth, b.place.begin(),
                                            b.place.begin() + b.depth);
    };
    std::sort(found_.begin(), found_.end(), before);
    if (deep)
        std::stable_sort(found_.begin(), found_.end(),
                         [&](const Found& a, const Found& b) { return pathOf(a.object) < pathOf(b.object); });
    found_.erase(std::unique(found_.begin(), found_.end(),
                             [](const Found& a, const Found& b) { return a.object == b.object; }),
                 found_.end());
    // What each is, and whether it is held by something already told apart (the pirate aside)
    // or by the screen controls, which are read where they are needed and are not things on
    // the water: none of that changes while the tree and the names stand.
    for (const Found& f : found_) {
        const GameObject& g = *f.object;
        bool hidden = false;
        const GameObject* top = &g;
        for (const GameObject* o = g.parent(); o && !hidden; o = o->parent()) {
            Kind k = kindOf(*o);
            hidden = k != Kind::None && k != Kind::Pirate;
            top = o;
        }
        if (hidden || top->name() == "Canvas" || top->name() == "Main Camera")
            kinds_.push_back(static_cast<int>(Kind::None));
        else
            kinds_.push_back(static_cast<int>(kindOf(g)));
    }
}

void PirateBotSight::seeSigns(Scene& scene, const Camera& cam) {
    // A sign at the edge of the screen stands at the height of its lane's line across the water.
    GameObject* overlay = cam.gameObject().child(1);
    if (!overlay) return;
    for (size_t i = 0; i < overlay->childCount(); ++i) {
        GameObject* sign = overlay->child(i)->findChild("Sign");
        if (!sign || !sign->activeInHierarchy()) continue;
        float seen = age(sign->id());
        if (seen < reaction_) continue;
        std::optional<Vec2> at = scene.screen().centreOf(*sign);
        if (std::optional<Vec2> line = at ? water(cam, *at) : std::nullopt)
            seen_.lanes.push_back({line->y, std::max(0.0f, kSignLead - seen)});
    }
}

const PirateBotPlanner::Seen& PirateBotSight::look(Scene& scene, const Camera& cam, double clock,
                                                   float frameSeconds, float reaction) {
    clock_ = clock;
    frameSeconds_ = frameSeconds;
    reaction_ = reaction;
    seen_.pirate.reset();
    seen_.token.reset();
    seen_.hazards.clear();
    seen_.lanes.clear();
    seen_.walls = false;
    seenNow_.clear();
    sharkNow_.clear();
    // What was read on the water holds while the camera's view does; the things gone are let go
    // now and then.
    if (cam.gameObject().id() != camera_ || cam.viewCount() != cameraView_ || ++looks_ % 600 == 0)
        grounds_.clear();
    camera_ = cam.gameObject().id();
    cameraView_ = cam.viewCount();
    transformChanges_ = scene.transformChanges();
    gather(scene);
    for (size_t i = 0; i < found_.size(); ++i)
        if (kinds_[i] != static_cast<int>(Kind::None) && found_[i].object->activeInHierarchy())
            see(*found_[i].object, kinds_[i], cam);
    seeSigns(scene, cam);
    firstSeen_.swap(seenNow_);
    sharkWas_.swap(sharkNow_);
    return seen_;
}
