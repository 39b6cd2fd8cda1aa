#include "pirate/PirateBotSight.h"

#include "common/Tags.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScreenInterface.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace {
// What a player learns in a few games: a ball comes down about a second after its mark shows,
// a mine needs a moment to come up.
constexpr float kMarkGrace = 0.95f; // from a mark's first sight to its ball's arrival, less a margin
constexpr float kBallGrace = 0.4f;  // from a ball's first sight to its landing, less a margin
constexpr float kMineGrace = 0.65f; // from a mine's first sight until it can be touched
constexpr float kMarkRadius = 12;   // ball, pirate and a margin
constexpr float kMineRadius = 13;
constexpr float kWoodRadius = 16; // floating wood stuns, and a stunned pirate cannot dodge
constexpr float kRockRadius = 13;
constexpr float kSharkRadius = 18;
constexpr float kSignLead = 4; // from a sign's first sight until its shark may be out

bool startsWith(const std::string& s, std::string_view p) {
    return s.compare(0, p.size(), p) == 0;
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

float PirateBotSight::age(uint64_t id) {
    auto it = firstSeen_.find(id);
    double first = it == firstSeen_.end() ? clock_ : it->second;
    seenNow_[id] = first;
    return static_cast<float>(clock_ - first);
}

void PirateBotSight::forget() {
    firstSeen_.clear();
}

void PirateBotSight::seeTree(const GameObject& g, const Camera& cam) {
    if (!g.activeInHierarchy()) return;
    const std::string& name = g.name();
    const std::string& tag = g.tag();
    const GameObject* parent = g.parent();
    auto add = [&](const Vec3& world, float radius, float grace, Vec2 velocity = {}) {
        if (age(g.id()) < reaction_) return; // not noticed yet
        if (auto at = ground(cam, world))
            seen_.hazards.push_back({*at, radius, std::max(0.0f, grace), velocity});
    };
    if (!parent && name == "Pirate") {
        seen_.pirate = ground(cam, g.position());
    } else if (has(tag, tags::Warning)) {
        add(g.position(), kMarkRadius, kMarkGrace - age(g.id()));
        return;
    } else if (name == "Shadow" && parent && has(parent->tag(), tags::Cannon)) {
        add(g.position(), kMarkRadius, kBallGrace - age(g.id()));
        return;
    } else if (!parent && name == tags::Mine) {
        add(g.position(), kMineRadius, kMineGrace - age(g.id()));
        return;
    } else if (!parent && name == tags::Wood) {
        add(g.position(), kWoodRadius, 0);
        return;
    } else if (has(tag, tags::Rock)) {
        add(g.position(), kRockRadius, 0);
        return;
    } else if (has(tag, tags::Shark)) {
        // Its course is read from where it was a moment ago.
        Vec2 velocity;
        if (auto at = ground(cam, g.position())) {
            sharkNow_[g.id()] = *at;
            auto was = sharkWas_.find(g.id());
            if (was != sharkWas_.end() && frameSeconds_ > 0)
                velocity = (*at - was->second) * (1 / frameSeconds_);
        }
        add(g.position(), kSharkRadius, 0, velocity);
        return;
    } else if (!parent && tag == tags::Token) {
        if (age(g.id()) >= reaction_) seen_.token = ground(cam, g.position());
        return;
    } else if (parent && startsWith(name, "Post ") && startsWith(parent->name(), "Wall")) {
        if (auto at = ground(cam, g.position())) {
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
        return;
    }
    for (size_t i = 0; i < g.childCount(); ++i)
        seeTree(*g.child(i), cam);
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
    for (auto& root : scene.roots()) {
        // The screen controls are read where they are needed, not as things on the water.
        if (root->name() == "Canvas" || root->name() == "Main Camera") continue;
        seeTree(*root, cam);
    }
    seeSigns(scene, cam);
    firstSeen_.swap(seenNow_);
    sharkWas_.swap(sharkNow_);
    return seen_;
}
