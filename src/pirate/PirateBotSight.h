#pragma once
// The pirate bot's eyes: what the main camera shows of the water, told apart by the things'
// names and tags as a player tells the pictures apart (warning marks, falling balls by their
// shadows, mines, wood, rocks, sharks and their course from how they moved, the token, the wall
// posts) and the sharks' warning signs at the screen's edge. Each is read back from the screen
// onto the water; something new is noticed only after a player's reaction time.
#include "pirate/PirateBotPlanner.h"

#include <cstdint>
#include <map>
#include <optional>

class Camera;
class GameObject;
class Scene;

/// Looks at a pirate game as a player sees it, one frame at a time.
class PirateBotSight {
public:
    /// This frame's look at `scene` through `cam`, at the bot's clock `clock`, `frameSeconds`
    /// after the last look; things first seen less than `reaction` seconds ago are not in it.
    const PirateBotPlanner::Seen& look(Scene& scene, const Camera& cam, double clock, float frameSeconds,
                                       float reaction);
    /// A new game: nothing has been seen yet.
    void forget();

    /// Where a point on the screen lies on the water (nothing above the horizon).
    static std::optional<Vec2> water(const Camera& cam, Vec2 screen);
    /// Where a point of the world shows on the water, when the camera shows it at all.
    static std::optional<Vec2> ground(const Camera& cam, const Vec3& world);

private:
    void seeTree(const GameObject& g, const Camera& cam);
    void seeSigns(Scene& scene, const Camera& cam);
    float age(uint64_t id);

    PirateBotPlanner::Seen seen_;
    double clock_ = 0;
    float frameSeconds_ = 0;
    float reaction_ = 0;
    std::map<uint64_t, Vec2> sharkWas_, sharkNow_; // where each shark was seen, last frame and this one
    std::map<uint64_t, double> firstSeen_;         // when each mark, ball or mine first showed
    std::map<uint64_t, double> seenNow_;
};
