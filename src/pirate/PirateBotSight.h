#pragma once
// The pirate bot's eyes: what the main camera shows of the water, told apart by the things'
// names and tags as a player tells the pictures apart (warning marks, falling balls by their
// shadows, mines, wood, rocks, sharks and their course from how they moved, the token, the wall
// posts) and the sharks' warning signs at the screen's edge. Each is read back from the screen
// onto the water; something new is noticed only after a player's reaction time. Where a thing
// lies on the water is kept until it or the camera moves.
#include "pirate/PirateBotPlanner.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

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
    std::optional<Vec2> groundOf(const GameObject& g, const Camera& cam);
    void gather(Scene& scene);
    void see(const GameObject& g, int kind, const Camera& cam);
    void seeSigns(Scene& scene, const Camera& cam);
    float age(uint64_t id);

    PirateBotPlanner::Seen seen_;
    double clock_ = 0;
    float frameSeconds_ = 0;
    float reaction_ = 0;
    std::map<uint64_t, Vec2> sharkWas_, sharkNow_; // where each shark was seen, last frame and this one
    std::map<uint64_t, double> firstSeen_;         // when each mark, ball or mine first showed
    std::map<uint64_t, double> seenNow_;
    // Where each thing was read on the water, and the scene's count of transform changes then;
    // good while neither it nor the camera's view has changed.
    struct Kept {
        uint64_t stamp;
        std::optional<Vec2> at;
    };
    std::unordered_map<uint64_t, Kept> grounds_;
    uint64_t camera_ = 0, cameraView_ = 0;
    uint64_t transformChanges_ = 0;
    int looks_ = 0;
    // What may be seen this frame, each with its place in the scene's tree.
    struct Found {
        const GameObject* object;
        std::array<uint32_t, 6> place{};
        uint32_t depth = 0;
    };
    std::vector<Found> found_;
    std::vector<int> kinds_; // what each of found_ is (None: not seen at all)
    struct Top {
        const GameObject* object;
        uint32_t place; // among the scene's roots
    };
    std::vector<Top> tops_; // scratch of gather: the top objects of what was found
    bool gathered_ = false;
    uint64_t structure_ = 0; // the scene's count of structure changes when gathered
    const Scene* gatheredFrom_ = nullptr;
};
