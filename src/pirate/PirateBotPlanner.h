#pragma once
// The pirate bot's course planner: given what the bot saw on the water (a snapshot, no scene),
// it judges the course the pirate is on and, when that course has run out or turned bad, looks
// for a better point to tap. Points around the pirate at six reaches in 24 directions are scored
// by how close the pirate would come to each hazard from the moment it can hurt, the room from
// the walls, the corners' pull and the course's length; a token is worth a detour when nothing
// is in the way. A search is spread over frames (a share of the work each frame, on what was
// seen when it began), so that no frame carries a whole replan. The same snapshots, clock and
// screen give the same taps.
#include "engine/core/Math.h"
#include "engine/ui/ScreenInterface.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

/// Chooses where the pirate bot taps the water, from snapshots of what it saw.
class PirateBotPlanner {
public:
    /// Something on the water to keep away from, as seen on the water plane (x, z).
    struct Hazard {
        Vec2 at;
        float radius;  ///< how close the pirate may come
        float grace;   ///< seconds from now before it can hurt (a mark before its ball, a mine surfacing)
        Vec2 velocity; ///< how it crosses the water, units a second (a swimming shark)
    };
    /// A shark lane whose sign is up: a shark will cross the water along it.
    struct Lane {
        float z;     ///< the lane's line across the water
        float grace; ///< seconds before its shark can be out
    };
    /// What one frame showed of the water.
    struct Seen {
        std::optional<Vec2> pirate;
        std::vector<Hazard> hazards;
        std::vector<Lane> lanes;
        std::optional<Vec2> token;
        float left = 0, right = 0, near = 0, far = 0; ///< the walls, from their posts
        bool walls = false;
    };
    /// The screen point a tap on this point of the water would be made at, or nothing where the
    /// screen does not show it well enough to tap (off the screen or by its edge).
    using ToScreen = std::function<std::optional<Vec2>(Vec2 water)>;
    /// The screen controls as they are now (a tap on them would not reach the water).
    using Controls = std::function<ScreenInterface::PointerBlockers()>;

    /// One frame: judges the course on `seen` at the bot's clock `clock` (its last tap at
    /// `lastTap`), goes on with a search under way or starts one, and gives the screen point to
    /// tap when a search ends with a point.
    std::optional<Vec2> steer(const Seen& seen, double clock, double lastTap, const ToScreen& toScreen,
                              const Controls& controls);
    /// The game ended: no course and no search.
    void stop();
    /// A new game: no course, no search, and the taps refused in the last game forgotten.
    void restart();

    /// Where the last tap sent the pirate (nothing before the first, or after `stop`).
    const std::optional<Vec2>& target() const { return target_; }
    bool searching() const { return search_.active; }

private:
    // What a course to `to` scores besides its clearance: room from the walls, the corners'
    // pull, its length, taps refused there.
    struct Terms {
        Vec2 to;
        float wall = 0;
        float corners[4] = {};
        float course = 0;
        int refused = 0;
        // What each signed lane the point lies on takes off, in the lanes' order (worked out
        // once; more lanes than this are looked at each time instead).
        static constexpr int kLanes = 8;
        float lanes[kLanes] = {};
        int laneCount = 0; // -1: too many
    };
    std::optional<Vec2> startSearch(Vec2 me, const ToScreen& toScreen, const Controls& controls);
    std::optional<Vec2> searchSlice(const ToScreen& toScreen, int spent);
    float clearance(Vec2 from, Vec2 to) const;
    template <class Hopeless>
    float clearance(Vec2 from, Vec2 to, Hopeless hopeless, size_t first = SIZE_MAX) const;
    Terms terms(Vec2 from, Vec2 to) const;
    float score(float clearance, const Terms& t) const;
    float score(Vec2 from, Vec2 to) const;
    bool tappable(const ToScreen& toScreen, Vec2 water, Vec2& screen) const;

    const Seen& seen() const { return *judged_; }

    // What the course checks need of a set of hazards, worked out once for it: whether each one
    // swims, and the times its approach is sampled at (from its grace on, a step apart, made as
    // far as a course has needed so far).
    struct Prepared {
        std::vector<uint8_t> moving;
        struct Still { // a hazard that stays put, in the order of the hazards
            float x, y, radius;
            size_t index;
        };
        std::vector<Still> still;
        std::vector<std::vector<float>> times;
        std::vector<float> fromNought; // the times of every hazard with no grace
        void of(const std::vector<Hazard>& hazards);
        /// The sample times of hazard `k` before `until`: the first `count` of the list returned.
        const std::vector<float>& timesOf(const Hazard& h, size_t k, float until, size_t& count);
    };
    float leastSample(Vec2 from, Vec2 to, float total, const Hazard& h, const std::vector<float>& times,
                      size_t count) const;

    Seen none_;
    const Seen* now_ = &none_;    // this frame's
    const Seen* judged_ = &none_; // what courses are judged on: this frame's, or a search's while it runs
    double clock_ = 0;            // the bot's clock this frame

    // The current course: where the last tap sent the pirate and how it went since.
    std::optional<Vec2> target_;
    float bestDistance_ = 0;
    double lastProgress_ = 0;
    struct Refused {
        Vec2 at;
        double until;
    };
    std::vector<Refused> refused_; // taps the water did not take (a rock in the way, a stun)

    // The replan's scratch: each point tried, with a bound on its score.
    struct Candidate {
        float most;     // no course there scores more
        int index;      // its place in the order the points are tried
        size_t nearest; // the hazard nearest the point, once looked at closely
        Terms terms;
        bool closer; // `most` holds the end point's clearance
    };
    std::vector<Candidate> candidates_;
    // Keys kept as a heap, the smallest on top, its sifts choosing a child without a jump (the
    // keys are all different, so any heap hands them out in the same order).
    class KeyHeap {
    public:
        void clear() { keys_.assign(1, UINT64_MAX); }
        bool empty() const { return keys_.size() <= 1; }
        void add(uint64_t k) { keys_.back() = k, keys_.push_back(UINT64_MAX); } // then `make`
        void make();
        void push(uint64_t k);
        uint64_t pop();

    private:
        void down(size_t i, uint64_t k);
        std::vector<uint64_t> keys_{UINT64_MAX}; // the heap, then one key above all
    };
    KeyHeap order_; // the candidates by their bounds, the highest on top

    // A replan in progress. Its search runs a little each frame, on what was seen when it began
    // (swapped in while it runs), and ends in a tap; meanwhile the course is not judged again.
    struct Search {
        bool active = false;
        Vec2 me;
        Seen seen;
        ScreenInterface::PointerBlockers controls;
        std::optional<Vec2> best;
        float bestScore = 0;
        int bestIndex = 0;
    };
    Search search_;
    mutable int work_ = 0;            // hazards looked at and course points sampled, for the search's share
    mutable Prepared searchPrepared_; // for the search's snapshot, made when it begins
};
