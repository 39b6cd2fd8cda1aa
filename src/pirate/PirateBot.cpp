#include "pirate/PirateBot.h"

#include "common/Tags.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScreenInterface.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>

namespace {
// What a player learns in a few games, not what the game keeps hidden: the pirate sails about
// 50 units a second, a ball comes down about a second after its mark shows, a mine needs a
// moment to come up, and the corners are where mines find a pirate.
constexpr float kSailSpeed = 50;
constexpr float kMarkGrace = 0.95f; // from a mark's first sight to its ball's arrival, less a margin
constexpr float kBallGrace = 0.4f;  // from a ball's first sight to its landing, less a margin
constexpr float kMineGrace = 0;     // a mine can be touched from its first sight
constexpr float kMarkRadius = 12;   // ball, pirate and a margin
constexpr float kMineRadius = 13;
constexpr float kWoodRadius = 16; // floating wood stuns, and a stunned pirate cannot dodge
constexpr float kRockRadius = 13;
constexpr float kSharkRadius = 18;
constexpr float kLaneHalf = 14;  // how far from a signed lane's line the pirate keeps
constexpr float kSignLead = 4;   // from a sign's first sight until its shark may be out
constexpr float kLaneCost = 30;  // how much a stop on a signed lane is avoided
constexpr float kSharkLook = 2;  // seconds ahead a swimming shark's course is followed
constexpr float kTokenClear = 4; // the clearance a way to a token needs
constexpr float kTokenWish = 30; // how much a clear way to a token is worth
constexpr float kWallMargin = 10;
constexpr float kCornerReach = 45;   // keep out of the corners' reach
constexpr double kTapGap = 0.1;      // a quick thumb, not a machine gun
constexpr double kNoProgress = 0.25; // a course the pirate does not take was refused
constexpr float kClearanceCap = 20;
constexpr float kRetarget = 22; // how far ahead the tapped point stays
constexpr float kCourse = 60;   // the length of course the bot likes
// A replan's search is spread over frames, so that no frame carries all of it: each frame takes
// this much of it, counted in hazards looked at and course points sampled (a candidate set up
// counts two). Most searches end within two frames.
constexpr int kBudget = 1500;
constexpr int kCandidateCost = 2;

float distance(Vec2 a, Vec2 b) {
    return (a - b).length();
}
// The square of `distance`, the very number it takes the root of.
float squared(Vec2 a, Vec2 b) {
    Vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}
float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

// The least squared distance between a point of the segment p0-p1 and one of q0-q1.
float segmentsSquared(Vec2 p0, Vec2 p1, Vec2 q0, Vec2 q1) {
    Vec2 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    float a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
    float s = 0, t = 0;
    if (a <= 1e-12f && e <= 1e-12f) return squared(p0, q0);
    if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = dot(d1, d2), denom = a * e - b * b;
            s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return squared(p0 + d1 * s, q0 + d2 * t);
}

bool startsWith(const std::string& s, std::string_view p) {
    return s.compare(0, p.size(), p) == 0;
}

// The directions the bot tries, worked out once.
constexpr int kDirections = 24;
const std::array<Vec2, kDirections>& directions() {
    static const std::array<Vec2, kDirections> d = [] {
        std::array<Vec2, kDirections> out;
        for (int i = 0; i < kDirections; ++i) {
            float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kDirections;
            out[static_cast<size_t>(i)] = {portable::cos(a), portable::sin(a)};
        }
        return out;
    }();
    return d;
}

// A key that sorts higher scores first, then by `at`; equal scores (0 and -0 too) tie.
uint64_t rankKey(float score, size_t at) {
    uint32_t bits = std::bit_cast<uint32_t>(score + 0.0f);
    uint32_t ascending = bits & 0x80000000u ? ~bits : bits | 0x80000000u;
    return static_cast<uint64_t>(~ascending) << 32 | static_cast<uint32_t>(at);
}
} // namespace

void PirateBot::tap(Vec2 screen) {
    pendingUp_ = screen;
    lastTap_ = clock_;
    ++taps_;
}

bool PirateBot::tapControl(Scene& scene, const char* path) {
    GameObject* g = scene.find(path);
    if (!g) return false;
    std::optional<Vec2> c = scene.screen().centreOf(*g);
    if (!c) return false;
    scene.input().pointerDown(*c, 0);
    tap(*c);
    return true;
}

std::optional<Vec2> PirateBot::ground(const Camera& cam, const Vec3& world) const {
    // Only what the camera shows counts: a point on the screen, read back onto the water.
    Vec3 s = cam.worldToScreenPoint(world);
    if (!(s.z > 0) || s.x < 0 || s.y < 0 || s.x > static_cast<float>(cam.pixelWidth()) ||
        s.y > static_cast<float>(cam.pixelHeight()))
        return std::nullopt;
    Ray r = cam.screenPointToRay({s.x, s.y});
    if (std::fabs(r.direction.y) < 1e-6f) return std::nullopt;
    float t = -r.origin.y / r.direction.y;
    if (t < 0) return std::nullopt;
    Vec3 p = r.point(t);
    return Vec2{p.x, p.z};
}

float PirateBot::age(uint64_t id) {
    auto it = firstSeen_.find(id);
    double first = it == firstSeen_.end() ? clock_ : it->second;
    seenNow_[id] = first;
    return static_cast<float>(clock_ - first);
}

void PirateBot::seeTree(const GameObject& g, const Camera& cam) {
    if (!g.activeInHierarchy()) return;
    const std::string& name = g.name();
    const std::string& tag = g.tag();
    const GameObject* parent = g.parent();
    auto add = [&](const Vec3& world, float radius, float grace, Vec2 velocity = {}) {
        if (age(g.id()) < reaction) return; // not noticed yet
        if (auto at = ground(cam, world)) hazards_.push_back({*at, radius, std::max(0.0f, grace), velocity});
    };
    if (!parent && name == "Pirate") {
        pirate_ = ground(cam, g.position());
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
        if (age(g.id()) >= reaction) token_ = ground(cam, g.position());
        return;
    } else if (parent && startsWith(name, "Post ") && startsWith(parent->name(), "Wall")) {
        if (auto at = ground(cam, g.position())) {
            if (!walls_) {
                left_ = right_ = at->x;
                near_ = far_ = at->y;
                walls_ = true;
            }
            left_ = std::min(left_, at->x);
            right_ = std::max(right_, at->x);
            near_ = std::min(near_, at->y);
            far_ = std::max(far_, at->y);
        }
        return;
    }
    for (size_t i = 0; i < g.childCount(); ++i)
        seeTree(*g.child(i), cam);
}

void PirateBot::look(Scene& scene, const Camera& cam) {
    pirate_.reset();
    token_.reset();
    hazards_.clear();
    lanes_.clear();
    walls_ = false;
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
}

std::optional<Vec2> PirateBot::water(const Camera& cam, Vec2 screen) const {
    Ray r = cam.screenPointToRay(screen);
    if (std::fabs(r.direction.y) < 1e-6f) return std::nullopt;
    float t = -r.origin.y / r.direction.y;
    if (t < 0) return std::nullopt;
    Vec3 p = r.point(t);
    return Vec2{p.x, p.z};
}

void PirateBot::seeSigns(Scene& scene, const Camera& cam) {
    // A sign at the edge of the screen stands at the height of its lane's line across the water.
    GameObject* overlay = cam.gameObject().child(1);
    if (!overlay) return;
    for (size_t i = 0; i < overlay->childCount(); ++i) {
        GameObject* sign = overlay->child(i)->findChild("Sign");
        if (!sign || !sign->activeInHierarchy()) continue;
        float seen = age(sign->id());
        if (seen < reaction) continue;
        std::optional<Vec2> at = scene.screen().centreOf(*sign);
        if (std::optional<Vec2> line = at ? water(cam, *at) : std::nullopt)
            lanes_.push_back({line->y, std::max(0.0f, kSignLead - seen)});
    }
}

// The pirate sails straight to the tap and waits there: the closest it comes to each hazard
// from the moment that hazard can hurt, less the hazard's keep-out radius. The search stops as
// soon as `hopeless` says the course is already bad enough for its caller (what it returns then
// is no more than the answer). The hazards may be taken in any order, the answer being the least
// of theirs: `first` is looked at first, the likeliest to settle it quickly.
template <class Hopeless>
float PirateBot::clearance(Vec2 from, Vec2 to, Hopeless hopeless, size_t first) const {
    float len = distance(from, to);
    float total = len / kSailSpeed;
    constexpr float kDt = 0.05f;
    // The sampled points sit on their courses up to rounding, far less than this.
    constexpr float kRounding = 0.01f;
    float worst = kClearanceCap;
    auto along = [&](float t) { return t < total ? from + (to - from) * (t / total) : to; };
    const size_t n = hazards_.size();
    for (size_t k = 0; k < n; ++k) {
        ++work_;
        const Hazard& h = hazards_[first < n ? (k == 0 ? first : k <= first ? k - 1 : k) : k];
        // Waiting at the end counts for every hazard that stays put; one that swims is followed a
        // little beyond the arrival.
        bool moving = h.velocity.length() > 1;
        float start = moving ? kClearanceCap + h.radius : distance(to, h.at);
        float until = moving ? total + kSharkLook : total;
        if (start - h.radius >= worst && h.grace < until) {
            // Both move along straight lines while they are sampled, so no two samples come
            // nearer than those lines do: a hazard whose line stays far enough changes nothing.
            Vec2 mine = along(h.grace);
            Vec2 theirs = h.at + h.velocity * h.grace, theirsLast = h.at + h.velocity * until;
            float far = worst + h.radius + kRounding;
            if (far <= 0 || segmentsSquared(mine, to, theirs, theirsLast) >= far * far) continue;
        }
        // The nearest sample is the root of the least square (roots keep their order).
        float leastSq = INFINITY;
        int samples = 0;
        for (float t = h.grace; t < until; t += kDt, ++samples)
            leastSq = std::min(leastSq, squared(along(t), h.at + h.velocity * t));
        work_ += samples;
        float best = std::min(start, std::sqrt(leastSq));
        if (best - h.radius < worst) {
            worst = best - h.radius;
            if (hopeless(worst)) return worst;
        }
    }
    return worst;
}

float PirateBot::clearance(Vec2 from, Vec2 to) const {
    return clearance(from, to, [](float) { return false; });
}

PirateBot::Terms PirateBot::terms(Vec2 from, Vec2 to) const {
    Terms t;
    t.to = to;
    float wall = std::min({to.x - left_, right_ - to.x, to.y - near_, far_ - to.y});
    t.wall = 0.5f * std::min(wall, 25.0f);
    int k = 0;
    for (Vec2 c : {Vec2{left_, near_}, Vec2{left_, far_}, Vec2{right_, near_}, Vec2{right_, far_}}) {
        float sq = squared(to, c); // out of a corner's reach, its pull is nothing
        t.corners[k++] =
            sq >= kCornerReach * kCornerReach ? 0.0f : 0.8f * std::max(0.0f, kCornerReach - std::sqrt(sq));
    }
    t.course =
        0.15f * std::fabs(distance(from, to) - kCourse); // a good stretch, neither a hop nor a crossing
    for (const Refused& r : refused_)
        if (distance(to, r.at) < 10) ++t.refused;
    return t;
}

float PirateBot::score(float clearance, const Terms& t) const {
    // Added up one term at a time in this order, so that a course always scores the same.
    float s = std::min(clearance, kClearanceCap);
    s += t.wall;
    for (float c : t.corners)
        s -= c;
    s -= t.course;
    for (int i = 0; i < t.refused; ++i)
        s -= 50;
    // No place to wait where a shark is about to cross; the shark itself is dodged once it shows.
    for (const Lane& l : lanes_)
        if (float off = std::fabs(t.to.y - l.z); off < kLaneHalf) s -= kLaneCost * (1 - off / kLaneHalf);
    return s;
}

float PirateBot::score(Vec2 from, Vec2 to) const {
    return score(clearance(from, to), terms(from, to));
}

bool PirateBot::tappable(const ScreenInterface::PointerBlockers& controls, const Camera& cam, Vec2 water,
                         Vec2& screen) const {
    Vec3 s = cam.worldToScreenPoint({water.x, 0, water.y});
    constexpr float kEdge = 8;
    if (!(s.z > 0) || s.x < kEdge || s.y < kEdge || s.x > static_cast<float>(cam.pixelWidth()) - kEdge ||
        s.y > static_cast<float>(cam.pixelHeight()) - kEdge)
        return false;
    screen = {s.x, s.y};
    // A tap on a button or the timer plate would not reach the water (or would restart).
    return !controls.blocks(screen);
}

void PirateBot::steer(Scene& scene, const Camera& cam) {
    // A search under way goes on; what the pirate meets meanwhile waits for the next replan.
    if (search_.active) {
        searchSlice(scene, cam, 0);
        return;
    }
    if (!pirate_ || !walls_) return;
    Vec2 me = *pirate_;
    std::erase_if(refused_, [&](const Refused& r) { return r.until < clock_; });
    // Whether a course's clearance is above a level: the search ends once it cannot be.
    auto clearOver = [&](Vec2 to, float level) {
        return clearance(me, to, [level](float c) { return c <= level; }) > level;
    };

    bool replan = !target_;
    if (target_) {
        float d = distance(me, *target_);
        if (d < bestDistance_ - 0.5f) {
            bestDistance_ = d;
            lastProgress_ = clock_;
        }
        // New hazards show up around the tapped point, so the pirate never gets there: a fresh
        // course is set while the old point is still well ahead, and whatever appears there is
        // seen in time to sail around it.
        bool forToken = token_ && distance(*target_, *token_) < 3;
        bool onLane = std::any_of(lanes_.begin(), lanes_.end(), [&](const Lane& l) {
            return l.grace < 1.5f && std::fabs(target_->y - l.z) < kLaneHalf;
        });
        if ((d < kRetarget || onLane) && !forToken)
            replan = true;
        else if (token_ && !forToken && clearOver(*token_, kTokenClear))
            replan = true;
        else if (clock_ - lastProgress_ > kNoProgress) {
            refused_.push_back({*target_, clock_ + 3});
            replan = true;
        } else if (!clearOver(*target_, 0))
            replan = true;
    }
    if (!replan || clock_ - lastTap_ < kTapGap) return;
    search_.controls = scene.screen().pointerBlockers();
    startSearch(me);
    searchSlice(scene, cam, static_cast<int>(candidates_.size()) * kCandidateCost);
}

void PirateBot::swapSeen() {
    std::swap(hazards_, search_.hazards);
    std::swap(lanes_, search_.lanes);
    std::swap(token_, search_.token);
    std::swap(left_, search_.left);
    std::swap(right_, search_.right);
    std::swap(near_, search_.near);
    std::swap(far_, search_.far);
}

void PirateBot::startSearch(Vec2 me) {
    // What the search reads is kept as this frame shows it: the controls stay where they are
    // while the bot looks for a course, and the water is judged as it was when the search began.
    search_.active = true;
    search_.me = me;
    search_.hazards = hazards_;
    search_.lanes = lanes_;
    search_.token = token_;
    search_.left = left_;
    search_.right = right_;
    search_.near = near_;
    search_.far = far_;
    search_.best.reset();
    search_.bestScore = -1e9f;
    search_.bestIndex = 0;

    // The candidates: points around the pirate at six reaches in 24 directions, inside the walls.
    // The best scores highest; of equal scores the first in this order wins.
    candidates_.clear();
    int index = 0;
    for (float reach : {18.0f, 32.0f, 45.0f, 60.0f, 80.0f, 105.0f}) {
        for (const Vec2& direction : directions()) {
            Vec2 to = me + direction * reach;
            ++index;
            if (to.x < left_ + kWallMargin || to.x > right_ - kWallMargin || to.y < near_ + kWallMargin ||
                to.y > far_ - kWallMargin)
                continue;
            Terms t = terms(me, to);
            candidates_.push_back({score(kClearanceCap, t), index, hazards_.size(), t, false});
        }
    }
    order_.clear();
    for (size_t i = 0; i < candidates_.size(); ++i)
        order_.push_back(rankKey(std::isnan(candidates_[i].most) ? -std::numeric_limits<float>::infinity()
                                                                 : candidates_[i].most,
                                 i));
    std::make_heap(order_.begin(), order_.end(), std::greater<>());
}

void PirateBot::searchSlice(Scene& scene, const Camera& cam, int spent) {
    swapSeen();
    work_ = 0;
    const Vec2 me = search_.me;
    // Best first: the candidate whose bound is highest is taken next. Its bound is first what it
    // would score with a course clear of everything, then, looked at more closely, what it would
    // score with the clearance of its end point (waiting there counts against every hazard that
    // stays put, so no course there does better), and last its score. The search ends when even
    // the highest bound cannot beat the best score found. Each frame takes its share of the work
    // and the rest waits for the next.
    auto key = [this](size_t at) {
        float most = candidates_[at].most;
        return rankKey(std::isnan(most) ? -std::numeric_limits<float>::infinity() : most, at);
    };
    auto first = std::greater<>(); // the smallest key on top
    std::optional<Vec2>& best = search_.best;
    float& bestScore = search_.bestScore;
    int& bestIndex = search_.bestIndex;
    auto wins = [&](float s, int at) { return s > bestScore || (best && s == bestScore && at < bestIndex); };
    while (!order_.empty()) {
        if (spent + work_ >= kBudget) {
            swapSeen();
            return;
        }
        std::pop_heap(order_.begin(), order_.end(), first);
        size_t at = order_.back() & 0xFFFFFFFFu;
        order_.pop_back();
        Candidate& c = candidates_[at];
        if (!wins(c.most, c.index)) { // nor can any after it
            order_.clear();
            break;
        }
        if (!c.closer) {
            // (A hazard farther than the bound so far leaves it as it is; a looser bound is
            // still a bound.)
            work_ += static_cast<int>(hazards_.size());
            float ends = kClearanceCap;
            for (size_t k = 0; k < hazards_.size(); ++k) {
                const Hazard& h = hazards_[k];
                float edge = ends + h.radius;
                if (h.velocity.length() > 1 || (edge > 0 && squared(c.terms.to, h.at) >= edge * edge))
                    continue;
                if (float e = distance(c.terms.to, h.at) - h.radius; e < ends) {
                    ends = e;
                    c.nearest = k;
                }
            }
            c.most = score(ends, c.terms);
            c.closer = true;
            order_.push_back(key(at));
            std::push_heap(order_.begin(), order_.end(), first);
            continue;
        }
        Vec2 screen;
        if (!tappable(search_.controls, cam, c.terms.to, screen)) continue;
        float s =
            score(clearance(
                      me, c.terms.to, [&](float w) { return !wins(score(w, c.terms), c.index); }, c.nearest),
                  c.terms);
        if (wins(s, c.index)) {
            bestScore = s;
            bestIndex = c.index;
            best = c.terms.to;
        }
    }
    if (spent + work_ >= kBudget) { // the token's look waits for the next frame
        swapSeen();
        return;
    }
    // A token is worth a detour when nothing is in the way; it may lie by the walls too.
    auto clearOver = [&](Vec2 to, float level) {
        return clearance(me, to, [level](float c) { return c <= level; }) > level;
    };
    if (Vec2 screen;
        token_ && clearOver(*token_, kTokenClear) && tappable(search_.controls, cam, *token_, screen)) {
        if (float s = score(me, *token_) + kTokenWish; s > bestScore) {
            bestScore = s;
            best = *token_;
        }
    }
    swapSeen();
    search_.active = false;
    // The tap goes where the camera shows the chosen point now.
    Vec2 screen;
    if (!best || !tappable(search_.controls, cam, *best, screen)) return;
    scene.input().pointerDown(screen, 0);
    tap(screen);
    target_ = best;
    targetSince_ = clock_;
    bestDistance_ = distance(pirate_ ? *pirate_ : me, *best);
    lastProgress_ = clock_;
}

void PirateBot::record(Scene& scene) {
    GameObject* time = scene.find("Canvas/End Menu/Time");
    const Text* label = time ? time->getComponent<Text>() : nullptr;
    results_.push_back({label ? label->text : std::string("?"), gameSeconds_});
    recorded_ = true;
    char line[160];
    std::snprintf(line, sizeof line,
                  "bot: game %zu over after %s seconds (%.2f s from the start tap to the end menu)",
                  results_.size(), results_.back().score.c_str(), gameSeconds_);
    scene.log().info(line);
}

void PirateBot::input(Scene& scene) {
    frameSeconds_ = scene.time().unscaledDeltaTime();
    clock_ += frameSeconds_;
    Input& in = scene.input();
    // A tap is a press and, the next frame, a release at the same place.
    if (pendingUp_) {
        in.pointerUp(*pendingUp_, 0);
        pendingUp_.reset();
        return;
    }
    const std::string& sceneName = scene.name();
    // The way in from the menus, as a player goes.
    if (sceneName == "Principal_Menu" || sceneName == "Play_Menu") {
        if (clock_ - lastTap_ > 1)
            tapControl(scene, sceneName == "Principal_Menu" ? "Canvas/Play" : "Canvas/Pirate");
        return;
    }
    if (sceneName != "Pirate_Survival") return;
    const Camera* cam = Camera::main(scene);
    if (!cam) return;

    GameObject* endMenu = scene.find("Canvas/End Menu");
    if (endMenu && phase_ != Phase::Over) {
        phase_ = Phase::Over;
        phaseSince_ = clock_;
        target_.reset();
        search_.active = false;
        recorded_ = false;
        signed_ = 0;
        gameSeconds_ = clock_ - gameStart_;
    }
    switch (phase_) {
    case Phase::Over:
        if (!endMenu) { // the scene was loaded again
            phase_ = Phase::Waiting;
            phaseSince_ = clock_;
        } else if (clock_ - phaseSince_ > 0.8) {
            // The time on the menu is read, as a player reads it, once the menu has settled.
            if (!recorded_) record(scene);
            if (scene.find("Canvas/End Menu/Initials")) {
                // "BOT": B is one down from A, O twelve up (back round through Z), T seven up.
                static const char* const kLetters[] = {"Canvas/End Menu/Initials/Column 1/Down",
                                                       "Canvas/End Menu/Initials/Column 2/Up",
                                                       "Canvas/End Menu/Initials/Column 3/Up"};
                static const size_t kTaps[] = {1, 12, 7};
                if (clock_ - lastTap_ > 0.15) {
                    size_t n = signed_;
                    for (size_t c = 0; c < 3; ++c) {
                        if (n < kTaps[c]) {
                            tapControl(scene, kLetters[c]);
                            ++signed_;
                            return;
                        }
                        n -= kTaps[c];
                    }
                    if (clock_ - lastTap_ > 0.5) tapControl(scene, "Canvas/End Menu/Initials/Confirm");
                }
            } else if (clock_ - lastTap_ > 1.5) {
                tapControl(scene, "Canvas/End Menu/Play Again"); // from the score table
            }
        }
        return;
    case Phase::Waiting:
        if (scene.find("Canvas/Start")) {
            if (clock_ - phaseSince_ > 0.3 && clock_ - lastTap_ > 1 && tapControl(scene, "Canvas/Start"))
                gameStart_ = clock_;
        } else if (scene.find("Pirate")) {
            phase_ = Phase::Playing;
            target_.reset();
            search_.active = false;
            refused_.clear();
            firstSeen_.clear();
        }
        return;
    case Phase::Playing:
        look(scene, *cam);
        steer(scene, *cam);
        return;
    }
}
