#pragma once
// An automatic player for the pirate survival mode (`--bot`). It plays through the input a
// player has, taps at screen pixels, and looks only at what is drawn: the things on the water as
// the main camera shows them, told apart by their names and tags as a player tells the pictures
// apart, the sharks' warning signs on the screen, and the screen controls. It presses Start,
// sails clear of warning marks, falling balls, mines, wood, rocks, swimming sharks (judging
// their course from how they moved) and the lanes their signs announce, inside the walls; it
// takes a token when the way to it is clear; and after a death it reads the time on the end
// menu, signs the result "BOT" on the initials panel, confirms it and plays again from the
// score table, so one run holds many games. It never reads a hazard's plans or the spawner's
// clocks, and draws no game random numbers, so the game it plays is the game a player with the
// same taps would get.
#include "engine/core/Math.h"
#include "engine/scene/EngineSystem.h"
#include "engine/ui/ScreenInterface.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class Camera;
class GameObject;

/// Plays pirate games by tapping the screen; writes a log line for each finished game.
class PirateBot : public EngineSystem {
public:
    /// One finished game.
    struct GameResult {
        std::string score;  ///< the time the end menu shows ("0012")
        double seconds = 0; ///< game seconds from the start tap to the end menu
    };

    /// Seconds before something new on the water is noticed: a player's reaction, not a frame's.
    float reaction = 0.2f;

    void input(Scene& scene) override;

    const std::vector<GameResult>& results() const { return results_; }
    /// Taps sent so far (screen controls and water).
    uint64_t taps() const { return taps_; }

private:
    enum class Phase { Waiting, Playing, Over };

    // Something on the water to keep away from, as seen on the water plane (x, z).
    struct Hazard {
        Vec2 at;
        float radius;  // how close the pirate may come
        float grace;   // seconds from now before it can hurt (a mark before its ball, a mine surfacing)
        Vec2 velocity; // how it crosses the water, units a second (a swimming shark)
    };
    // A shark lane whose sign is up: a shark will cross the water along it.
    struct Lane {
        float z;     // the lane's line across the water
        float grace; // seconds before its shark can be out
    };

    void tap(Vec2 screen);
    bool tapControl(Scene& scene, const char* path);
    void look(Scene& scene, const Camera& cam);
    void seeTree(const GameObject& g, const Camera& cam);
    void seeSigns(Scene& scene, const Camera& cam);
    std::optional<Vec2> water(const Camera& cam, Vec2 screen) const;
    void steer(Scene& scene, const Camera& cam);
    void startSearch(Vec2 me);
    void searchSlice(Scene& scene, const Camera& cam, int spent);
    void swapSeen();
    std::optional<Vec2> ground(const Camera& cam, const Vec3& world) const;
    float clearance(Vec2 from, Vec2 to) const;
    template <class Hopeless>
    float clearance(Vec2 from, Vec2 to, Hopeless hopeless, size_t first = SIZE_MAX) const;
    // What a course to `to` scores besides its clearance: room from the walls, the corners'
    // pull, its length, taps refused there.
    struct Terms {
        Vec2 to;
        float wall = 0;
        float corners[4] = {};
        float course = 0;
        int refused = 0;
    };
    Terms terms(Vec2 from, Vec2 to) const;
    float score(float clearance, const Terms& t) const;
    float score(Vec2 from, Vec2 to) const;
    bool tappable(const ScreenInterface::PointerBlockers& controls, const Camera& cam, Vec2 water,
                  Vec2& screen) const;
    float age(uint64_t id);
    void record(Scene& scene);

    Phase phase_ = Phase::Waiting;
    double clock_ = 0;       // the bot's own game clock (frames times the step)
    float frameSeconds_ = 0; // the last frame's length
    double lastTap_ = -1e9;
    double phaseSince_ = 0;
    double gameStart_ = 0;
    double gameSeconds_ = 0;
    bool recorded_ = true;
    size_t signed_ = 0; // letter taps made on the initials panel of this game
    std::optional<Vec2> pendingUp_;
    uint64_t taps_ = 0;
    std::vector<GameResult> results_;

    // What was seen this frame.
    std::optional<Vec2> pirate_;
    std::vector<Hazard> hazards_;
    std::vector<Lane> lanes_;
    std::optional<Vec2> token_;
    std::map<uint64_t, Vec2> sharkWas_, sharkNow_;    // where each shark was seen, last frame and this one
    float left_ = 0, right_ = 0, near_ = 0, far_ = 0; // the walls, from their posts
    bool walls_ = false;
    std::map<uint64_t, double> firstSeen_; // when each mark, ball or mine first showed
    std::map<uint64_t, double> seenNow_;

    // The current course: where the last tap sent the pirate and how it went since.
    std::optional<Vec2> target_;
    double targetSince_ = 0;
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
    std::vector<uint64_t> order_; // the candidates by their bounds, the highest on top

    // A replan in progress. Its search runs a little each frame, on what was seen when it began
    // (swapped in while it runs), and ends in a tap; meanwhile the course is not judged again.
    struct Search {
        bool active = false;
        Vec2 me;
        std::vector<Hazard> hazards;
        std::vector<Lane> lanes;
        std::optional<Vec2> token;
        float left = 0, right = 0, near = 0, far = 0;
        ScreenInterface::PointerBlockers controls;
        std::optional<Vec2> best;
        float bestScore = 0;
        int bestIndex = 0;
    };
    Search search_;
    mutable int work_ = 0; // hazards looked at and course points sampled, for the search's share
};
