#include "pirate/PirateBotPlanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace {
// What a player learns in a few games, not what the game keeps hidden: the pirate sails about
// 50 units a second, and the corners are where mines find a pirate.
constexpr float kSailSpeed = 50;
constexpr float kLaneHalf = 14;  // how far from a signed lane's line the pirate keeps
constexpr float kLaneCost = 30;  // how much a stop on a signed lane is avoided
constexpr float kSharkLook = 2;  // seconds ahead a swimming shark's course is followed
constexpr float kTokenClear = 4; // the clearance a way to a token needs
constexpr float kTokenWish = 30; // how much a clear way to a token is worth
constexpr float kWallMargin = 10;
constexpr float kCornerReach = 65; // keep out of the corners' reach
constexpr float kCornerPull = 1.2f;
constexpr double kTapGap = 0.1;      // a quick thumb, not a machine gun
constexpr double kNoProgress = 0.25; // a course the pirate does not take was refused
constexpr float kClearanceCap = 20;
constexpr float kRetarget = 40; // how far ahead the tapped point stays
constexpr float kCourse = 75;   // the length of course the bot likes
// A replan's search is spread over frames, so that no frame carries all of it: each frame takes
// this much of it, counted in hazards looked at and course points sampled (a candidate set up
// counts two). Most searches end within two frames.
constexpr int kBudget = 1500;
constexpr int kCandidateCost = 2;
constexpr float kSampleStep = 0.05f; // seconds between two points of a course looked at
constexpr size_t kMostSamples = 1 << 14;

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

void PirateBotPlanner::KeyHeap::down(size_t i, uint64_t k) {
    // The key above all at the end stands in for a missing second child.
    const size_t n = keys_.size() - 1;
    for (size_t c = 2 * i + 1; c < n; c = 2 * i + 1) {
        c += keys_[c + 1] < keys_[c] ? 1 : 0;
        if (!(keys_[c] < k)) break;
        keys_[i] = keys_[c];
        i = c;
    }
    keys_[i] = k;
}

void PirateBotPlanner::KeyHeap::make() {
    const size_t n = keys_.size() - 1;
    for (size_t i = n / 2; i-- > 0;)
        down(i, keys_[i]);
}

void PirateBotPlanner::KeyHeap::push(uint64_t k) {
    size_t i = keys_.size() - 1;
    keys_.push_back(UINT64_MAX);
    for (; i > 0 && k < keys_[(i - 1) / 2]; i = (i - 1) / 2)
        keys_[i] = keys_[(i - 1) / 2];
    keys_[i] = k;
}

uint64_t PirateBotPlanner::KeyHeap::pop() {
    const uint64_t top = keys_[0];
    keys_.pop_back();                   // the key above all goes,
    const uint64_t last = keys_.back(); // the last of the heap takes its place,
    keys_.back() = UINT64_MAX;
    if (keys_.size() > 1) down(0, last); // and sinks from the top
    return top;
}

void PirateBotPlanner::stop() {
    target_.reset();
    search_.active = false;
}

void PirateBotPlanner::restart() {
    stop();
    refused_.clear();
}

// The pirate sails straight to the tap and waits there: the closest it comes to each hazard
// from the moment that hazard can hurt, less the hazard's keep-out radius. The search stops as
// soon as `hopeless` says the course is already bad enough for its caller (what it returns then
// is no more than the answer). The hazards may be taken in any order, the answer being the least
// of theirs: `first` is looked at first, the likeliest to settle it quickly.
template <class Hopeless>
float PirateBotPlanner::clearance(Vec2 from, Vec2 to, Hopeless hopeless, size_t first) const {
    float len = distance(from, to);
    float total = len / kSailSpeed;
    // The sampled points sit on their courses up to rounding, far less than this.
    constexpr float kRounding = 0.01f;
    float worst = kClearanceCap;
    auto along = [&](float t) { return t < total ? from + (to - from) * (t / total) : to; };
    const std::vector<Hazard>& hazards = seen().hazards;
    // A search looks at the same hazards over and over: what it reads of them is worked out
    // once. A single look (the course under way) takes each sample in turn.
    Prepared* prep = judged_ == &search_.seen ? &searchPrepared_ : nullptr;
    const size_t n = hazards.size();
    for (size_t k = 0; k < n; ++k) {
        ++work_;
        const size_t at = first < n ? (k == 0 ? first : k <= first ? k - 1 : k) : k;
        const Hazard& h = hazards[at];
        // Waiting at the end counts for every hazard that stays put; one that swims is followed a
        // little beyond the arrival.
        bool moving = prep ? prep->moving[at] != 0 : h.velocity.length() > 1;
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
        size_t count = SIZE_MAX;
        const std::vector<float>* times = prep ? &prep->timesOf(h, at, until, count) : nullptr;
        if (count != SIZE_MAX) {
            leastSq = leastSample(from, to, total, h, *times, count);
            work_ += static_cast<int>(count);
        } else { // each sample in turn (also for a course longer than any on the water)
            int samples = 0;
            for (float t = h.grace; t < until; t += kSampleStep, ++samples)
                leastSq = std::min(leastSq, squared(along(t), h.at + h.velocity * t));
            work_ += samples;
        }
        float best = std::min(start, std::sqrt(leastSq));
        if (best - h.radius < worst) {
            worst = best - h.radius;
            if (hopeless(worst)) return worst;
        }
    }
    return worst;
}

namespace {
// The first of `times[a, b)` (times a step apart, rising) for which `before` no longer holds,
// found from where a steady step would put it.
template <class Before>
size_t firstNotBefore(const std::vector<float>& times, size_t a, size_t b, double at, Before before) {
    if (a == b) return a;
    double steps = (at - double(times[a])) / double(kSampleStep);
    size_t k = steps > 0 ? a + (steps < double(b - a) ? static_cast<size_t>(steps) : b - a) : a;
    while (k > a && !before(times[k - 1]))
        --k;
    while (k < b && before(times[k]))
        ++k;
    return k;
}
} // namespace

void PirateBotPlanner::Prepared::of(const std::vector<Hazard>& hazards) {
    moving.clear();
    still.clear();
    for (size_t k = 0; k < hazards.size(); ++k) {
        const Hazard& h = hazards[k];
        moving.push_back(h.velocity.length() > 1 ? 1 : 0);
        if (!moving.back()) still.push_back({h.at.x, h.at.y, h.radius, k});
    }
    if (times.size() < hazards.size()) times.resize(hazards.size());
    for (size_t k = 0; k < hazards.size(); ++k)
        times[k].clear();
}

const std::vector<float>& PirateBotPlanner::Prepared::timesOf(const Hazard& h, size_t k, float until,
                                                              size_t& count) {
    // The times are summed a step at a time from the grace on, as a clock is. Most hazards can
    // hurt at once: those share the times from nought, kept from search to search.
    std::vector<float>& t = std::bit_cast<uint32_t>(h.grace) == 0 ? fromNought : times[k];
    if (t.empty()) t.push_back(h.grace);
    while (t.back() < until) {
        if (t.size() >= kMostSamples) {
            count = SIZE_MAX;
            return t;
        }
        t.push_back(t.back() + kSampleStep);
    }
    count = firstNotBefore(t, 0, t.size(), until, [until](float x) { return x < until; });
    return t;
}

// The least of the squared distances between the pirate and the hazard at the sample times
// `times[0, count)`, the same number a look at every sample gives. Between two samples both sail
// straight on (the pirate until it arrives, then it waits), so their distance on each stretch
// falls to a least and then grows: the samples are looked at outwards from the nearest moment,
// and on each side only as long as the true distance, less what rounding can take off a
// sample's, could still come under the least found.
float PirateBotPlanner::leastSample(Vec2 from, Vec2 to, float total, const Hazard& h,
                                    const std::vector<float>& times, size_t count) const {
    auto along = [&](float t) { return t < total ? from + (to - from) * (t / total) : to; };
    auto sample = [&](size_t k) {
        float t = times[k];
        return squared(along(t), h.at + h.velocity * t);
    };
    float least = INFINITY;
    if (count == 0) return least;
    const double last = times[count - 1];
    // Each coordinate of a sample's difference is off by at most a few roundings of the
    // magnitudes that make it; this is well over that.
    const double size = std::fabs(from.x) + std::fabs(from.y) + std::fabs(to.x) + std::fabs(to.y) +
                        std::fabs(h.at.x) + std::fabs(h.at.y) +
                        (std::fabs(h.velocity.x) + std::fabs(h.velocity.y)) * std::fabs(last) + 1;
    if (!std::isfinite(size) || !std::isfinite(total) || !(total > 0) || !std::isfinite(times[0])) {
        for (size_t k = 0; k < count; ++k)
            least = std::min(least, sample(k));
        return least;
    }
    constexpr double kRound = 1.0 / (1 << 24);
    const double slack = 32 * kRound * size;
    // The first sample at which the pirate has arrived.
    const size_t arrived = firstNotBefore(times, 0, count, total, [total](float t) { return t < total; });
    const double px = h.at.x, py = h.at.y, vx = h.velocity.x, vy = h.velocity.y;
    for (int stretch = 0; stretch < 2; ++stretch) {
        size_t a = stretch == 0 ? 0 : arrived, b = stretch == 0 ? arrived : count;
        if (a == b) continue;
        // The difference on this stretch, exactly: r + w t.
        double rx, ry, wx, wy;
        if (stretch == 0) {
            rx = double(from.x) - px;
            ry = double(from.y) - py;
            wx = (double(to.x) - double(from.x)) / total - vx;
            wy = (double(to.y) - double(from.y)) / total - vy;
        } else {
            rx = double(to.x) - px;
            ry = double(to.y) - py;
            wx = -vx;
            wy = -vy;
        }
        double ww = wx * wx + wy * wy;
        double nearest = ww > 0 ? -(rx * wx + ry * wy) / ww : double(times[a]);
        size_t mid = firstNotBefore(times, a, b, nearest, [nearest](float t) { return double(t) < nearest; });
        // No sample here can come under this (the true distance less the rounding, squared and
        // rounded down once more).
        auto floor = [&](size_t k) {
            double t = times[k], x = rx + wx * t, y = ry + wy * t;
            double d = std::sqrt(x * x + y * y) - slack;
            return d > 0 ? d * d * (1 - 16 * kRound) : 0.0;
        };
        for (size_t k = mid; k < b && !(floor(k) > least); ++k)
            least = std::min(least, sample(k));
        for (size_t k = mid; k > a && !(floor(k - 1) > least); --k)
            least = std::min(least, sample(k - 1));
    }
    return least;
}

float PirateBotPlanner::clearance(Vec2 from, Vec2 to) const {
    return clearance(from, to, [](float) { return false; });
}

PirateBotPlanner::Terms PirateBotPlanner::terms(Vec2 from, Vec2 to) const {
    const Seen& s = seen();
    Terms t;
    t.to = to;
    float wall = std::min({to.x - s.left, s.right - to.x, to.y - s.near, s.far - to.y});
    t.wall = 0.5f * std::min(wall, 25.0f);
    int k = 0;
    for (Vec2 c : {Vec2{s.left, s.near}, Vec2{s.left, s.far}, Vec2{s.right, s.near}, Vec2{s.right, s.far}}) {
        // A corner's hiding place is a square by the walls, and a mine near one comes up at the
        // pirate itself wherever it is: out of the square's reach, its pull is nothing.
        float off = std::max(std::fabs(to.x - c.x), std::fabs(to.y - c.y));
        t.corners[k++] = off >= kCornerReach ? 0.0f : kCornerPull * (kCornerReach - off);
    }
    t.course =
        0.15f * std::fabs(distance(from, to) - kCourse); // a good stretch, neither a hop nor a crossing
    for (const Refused& r : refused_)
        if (distance(to, r.at) < 10) ++t.refused;
    for (const Lane& l : s.lanes)
        if (float off = std::fabs(t.to.y - l.z); off < kLaneHalf) {
            if (t.laneCount == Terms::kLanes) {
                t.laneCount = -1;
                break;
            }
            t.lanes[t.laneCount++] = kLaneCost * (1 - off / kLaneHalf);
        }
    return t;
}

float PirateBotPlanner::score(float clearance, const Terms& t) const {
    // Added up one term at a time in this order, so that a course always scores the same.
    float s = std::min(clearance, kClearanceCap);
    s += t.wall;
    for (float c : t.corners)
        s -= c;
    s -= t.course;
    for (int i = 0; i < t.refused; ++i)
        s -= 50;
    // No place to wait where a shark is about to cross; the shark itself is dodged once it shows.
    if (t.laneCount >= 0) {
        for (int i = 0; i < t.laneCount; ++i)
            s -= t.lanes[i];
        return s;
    }
    for (const Lane& l : seen().lanes)
        if (float off = std::fabs(t.to.y - l.z); off < kLaneHalf) s -= kLaneCost * (1 - off / kLaneHalf);
    return s;
}

float PirateBotPlanner::score(Vec2 from, Vec2 to) const {
    return score(clearance(from, to), terms(from, to));
}

bool PirateBotPlanner::tappable(const ToScreen& toScreen, Vec2 water, Vec2& screen) const {
    std::optional<Vec2> s = toScreen(water);
    if (!s) return false;
    screen = *s;
    // A tap on a button or the timer plate would not reach the water (or would restart).
    return !search_.controls.blocks(screen);
}

std::optional<Vec2> PirateBotPlanner::steer(const Seen& seen, double clock, double lastTap,
                                            const ToScreen& toScreen, const Controls& controls) {
    now_ = judged_ = &seen;
    clock_ = clock;
    // A search under way goes on; what the pirate meets meanwhile waits for the next replan.
    if (search_.active) return searchSlice(toScreen, 0);
    if (!seen.pirate || !seen.walls) return std::nullopt;
    Vec2 me = *seen.pirate;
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
        const std::optional<Vec2>& token = seen.token;
        bool forToken = token && distance(*target_, *token) < 3;
        bool onLane = std::any_of(seen.lanes.begin(), seen.lanes.end(), [&](const Lane& l) {
            return l.grace < 1.5f && std::fabs(target_->y - l.z) < kLaneHalf;
        });
        if ((d < kRetarget || onLane) && !forToken)
            replan = true;
        else if (token && !forToken && clearOver(*token, kTokenClear))
            replan = true;
        else if (clock_ - lastProgress_ > kNoProgress) {
            refused_.push_back({*target_, clock_ + 3});
            replan = true;
        } else if (!clearOver(*target_, 0))
            replan = true;
    }
    if (!replan || clock_ - lastTap < kTapGap) return std::nullopt;
    return startSearch(me, toScreen, controls);
}

std::optional<Vec2> PirateBotPlanner::startSearch(Vec2 me, const ToScreen& toScreen,
                                                  const Controls& controls) {
    // What the search reads is kept as this frame shows it: the controls stay where they are
    // while the bot looks for a course, and the water is judged as it was when the search began.
    const Seen& s = seen();
    search_.controls = controls();
    search_.active = true;
    search_.me = me;
    search_.seen = s;
    searchPrepared_.of(search_.seen.hazards);
    search_.best.reset();
    search_.bestScore = -1e9f;
    search_.bestIndex = 0;

    // The candidates: points around the pirate at six reaches in 24 directions, inside the walls.
    // The best scores highest; of equal scores the first in this order wins.
    candidates_.clear();
    int index = 0;
    for (float reach : {50.0f, 60.0f, 70.0f, 80.0f, 95.0f, 110.0f}) {
        for (const Vec2& direction : directions()) {
            Vec2 to = me + direction * reach;
            ++index;
            if (to.x < s.left + kWallMargin || to.x > s.right - kWallMargin || to.y < s.near + kWallMargin ||
                to.y > s.far - kWallMargin)
                continue;
            Terms t = terms(me, to);
            candidates_.push_back({score(kClearanceCap, t), index, s.hazards.size(), t, false});
        }
    }
    order_.clear();
    for (size_t i = 0; i < candidates_.size(); ++i)
        order_.add(rankKey(std::isnan(candidates_[i].most) ? -std::numeric_limits<float>::infinity()
                                                           : candidates_[i].most,
                           i));
    order_.make();
    return searchSlice(toScreen, static_cast<int>(candidates_.size()) * kCandidateCost);
}

std::optional<Vec2> PirateBotPlanner::searchSlice(const ToScreen& toScreen, int spent) {
    judged_ = &search_.seen;
    struct Back { // the frame's own snapshot again, however the slice ends
        const Seen*& judged;
        const Seen* now;
        ~Back() { judged = now; }
    } back{judged_, now_};
    work_ = 0;
    const Vec2 me = search_.me;
    const std::vector<Hazard>& hazards = seen().hazards;
    const std::vector<Prepared::Still>& still = searchPrepared_.still;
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
    std::optional<Vec2>& best = search_.best;
    float& bestScore = search_.bestScore;
    int& bestIndex = search_.bestIndex;
    auto wins = [&](float s, int at) { return s > bestScore || (best && s == bestScore && at < bestIndex); };
    while (!order_.empty()) {
        if (spent + work_ >= kBudget) return std::nullopt;
        size_t at = order_.pop() & 0xFFFFFFFFu;
        Candidate& c = candidates_[at];
        if (!wins(c.most, c.index)) { // nor can any after it
            order_.clear();
            break;
        }
        if (!c.closer) {
            // (A hazard farther than the bound so far leaves it as it is; a looser bound is
            // still a bound.)
            work_ += static_cast<int>(hazards.size());
            float ends = kClearanceCap;
            const Vec2 to = c.terms.to;
            for (const Prepared::Still& h : still) {
                float edge = ends + h.radius;
                float dx = to.x - h.x, dy = to.y - h.y, sq = dx * dx + dy * dy;
                if (edge > 0 && sq >= edge * edge) continue;
                if (float e = std::sqrt(sq) - h.radius; e < ends) {
                    ends = e;
                    c.nearest = h.index;
                }
            }
            c.most = score(ends, c.terms);
            c.closer = true;
            order_.push(key(at));
            continue;
        }
        Vec2 screen;
        if (!tappable(toScreen, c.terms.to, screen)) continue;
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
    if (spent + work_ >= kBudget) return std::nullopt; // the token's look waits for the next frame
    // A token is worth a detour when nothing is in the way; it may lie by the walls too.
    auto clearOver = [&](Vec2 to, float level) {
        return clearance(me, to, [level](float c) { return c <= level; }) > level;
    };
    const std::optional<Vec2>& token = seen().token;
    if (Vec2 screen; token && clearOver(*token, kTokenClear) && tappable(toScreen, *token, screen)) {
        if (float s = score(me, *token) + kTokenWish; s > bestScore) {
            bestScore = s;
            best = *token;
        }
    }
    judged_ = now_;
    search_.active = false;
    // The tap goes where the camera shows the chosen point now.
    Vec2 screen;
    if (!best || !tappable(toScreen, *best, screen)) return std::nullopt;
    target_ = best;
    bestDistance_ = distance(now_->pirate ? *now_->pirate : me, *best);
    lastProgress_ = clock_;
    return screen;
}
