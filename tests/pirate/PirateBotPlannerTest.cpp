// The pirate bot's course planner on snapshots of the water, without a scene: for each layout
// of hazards the tap it chooses keeps the pirate clear of them, inside the walls, off a signed
// lane, and takes a token only when the way to it is clear.
#include "pirate/PirateBotPlanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {
using Planner = PirateBotPlanner;

// Walls 200 units apart round the middle of the water; the pirate in the middle unless a layout
// says otherwise.
Planner::Seen water(Vec2 pirate = {0, 0}) {
    Planner::Seen s;
    s.pirate = pirate;
    s.left = -100, s.right = 100, s.near = -100, s.far = 100;
    s.walls = true;
    return s;
}

// Frames of 1/60 s until the planner taps (the screen shows the water one to one, moved off its
// edges); the water point it chose.
std::optional<Vec2> firstTap(Planner& planner, const Planner::Seen& seen, int* frames = nullptr) {
    auto toScreen = [](Vec2 w) -> std::optional<Vec2> { return Vec2{w.x + 500, w.y + 500}; };
    auto controls = [] { return ScreenInterface::PointerBlockers(); };
    for (int f = 0; f < 30; ++f) {
        if (auto screen = planner.steer(seen, 1 + f / 60.0, -1, toScreen, controls)) {
            EXPECT_FLOAT_EQ(screen->x, planner.target()->x + 500) << "the tap lands on the chosen point";
            if (frames) *frames = f + 1;
            return planner.target();
        }
    }
    return std::nullopt;
}

float distance(Vec2 a, Vec2 b) {
    return (a - b).length();
}

struct Layout {
    std::string name;
    Planner::Seen seen;
    float clear; // the least room the tapped point keeps from every hazard, beyond its radius
};

std::vector<Layout> layouts() {
    std::vector<Layout> out;
    out.push_back({"open water", water(), 0});
    {
        // A ring of mines round the pirate, open to the east only.
        Planner::Seen s = water();
        for (int i = 1; i < 12; ++i) {
            float a = 2 * 3.14159265f * static_cast<float>(i) / 12;
            s.hazards.push_back({Vec2{std::cos(a), std::sin(a)} * 35, 13, 0, {}});
        }
        out.push_back({"a ring of mines open to one side", s, 0});
    }
    {
        // Warning marks whose balls come down later all along the way north.
        Planner::Seen s = water();
        for (int i = 1; i < 6; ++i)
            s.hazards.push_back({Vec2{0, 20.0f * static_cast<float>(i)}, 12, 0.5f, {}});
        out.push_back({"marks along the way north", s, 0});
    }
    {
        // A shark swimming across towards the pirate.
        Planner::Seen s = water();
        s.hazards.push_back({Vec2{-60, 0}, 18, 0, Vec2{40, 0}});
        out.push_back({"a shark swimming at the pirate", s, 0});
    }
    {
        // The pirate in a corner with wood beside it.
        Planner::Seen s = water({-85, -85});
        s.hazards.push_back({Vec2{-70, -85}, 16, 0, {}});
        out.push_back({"a corner with wood beside it", s, 0});
    }
    return out;
}

TEST(PirateBotPlanner, EachLayoutsTapKeepsClearInsideTheWalls) {
    for (const Layout& l : layouts()) {
        SCOPED_TRACE(l.name);
        Planner planner;
        auto to = firstTap(planner, l.seen);
        ASSERT_TRUE(to) << "a course is chosen";
        EXPECT_GE(to->x, l.seen.left + 10);
        EXPECT_LE(to->x, l.seen.right - 10);
        EXPECT_GE(to->y, l.seen.near + 10);
        EXPECT_LE(to->y, l.seen.far - 10);
        for (const auto& h : l.seen.hazards) {
            // Where a moving hazard will be by the time the pirate is there, roughly.
            float t = distance(*l.seen.pirate, *to) / 50;
            Vec2 there = h.at + h.velocity * t;
            EXPECT_GE(distance(*to, there) - h.radius, l.clear)
                << "from the hazard at " << h.at.x << ", " << h.at.y;
        }
    }
}

TEST(PirateBotPlanner, TheRingsOnlyWayOutIsTaken) {
    Planner planner;
    auto to = firstTap(planner, layouts()[1].seen);
    ASSERT_TRUE(to);
    EXPECT_GT(to->x, 0) << "east, through the gap";
    EXPECT_LT(std::fabs(to->y), std::fabs(to->x));
}

TEST(PirateBotPlanner, ATokenIsTakenOnlyWhenItsWayIsClear) {
    Planner::Seen open = water();
    open.token = Vec2{40, 30};
    Planner planner;
    auto to = firstTap(planner, open);
    ASSERT_TRUE(to);
    EXPECT_FLOAT_EQ(to->x, 40);
    EXPECT_FLOAT_EQ(to->y, 30);

    Planner::Seen blocked = open;
    blocked.hazards.push_back({Vec2{20, 15}, 13, 0, {}}); // a mine halfway there
    Planner other;
    to = firstTap(other, blocked);
    ASSERT_TRUE(to);
    EXPECT_GT(distance(*to, *blocked.token), 3) << "not through the mine";
}

TEST(PirateBotPlanner, NoStopOnALaneASharkIsAboutToCross) {
    Planner::Seen s = water();
    for (float z : {-60.0f, -30.0f, 0.0f, 30.0f, 60.0f}) {
        s.lanes = {{z, 0.5f}};
        Planner planner;
        auto to = firstTap(planner, s);
        ASSERT_TRUE(to);
        EXPECT_GE(std::fabs(to->y - z), 14) << "the lane at z " << z;
    }
}

// A search is spread over frames: with many hazards it takes several, and ends in the same tap
// whatever happens on the water meanwhile (it judges what it saw when it began).
TEST(PirateBotPlanner, ASearchSpreadOverFramesJudgesWhatItSawWhenItBegan) {
    Planner::Seen crowded = water();
    for (int i = 0; i < 1000; ++i) // a field of marks far in the north
        crowded.hazards.push_back(
            {Vec2{-90 + static_cast<float>(i % 20) * 9, 95 - static_cast<float>(i / 20) * 0.5f}, 1, 0, {}});
    Planner once;
    int frames = 0;
    auto alone = firstTap(once, crowded, &frames);
    ASSERT_TRUE(alone);
    EXPECT_GT(frames, 1) << "no frame carries the whole search";

    Planner spread;
    auto toScreen = [](Vec2 w) -> std::optional<Vec2> { return Vec2{w.x + 500, w.y + 500}; };
    auto controls = [] { return ScreenInterface::PointerBlockers(); };
    ASSERT_FALSE(spread.steer(crowded, 1, -1, toScreen, controls));
    EXPECT_TRUE(spread.searching());
    Planner::Seen later = crowded;
    later.hazards.push_back({*alone, 30, 0, {}}); // something where the search will end
    std::optional<Vec2> tap;
    for (int f = 1; f < 30 && !tap; ++f)
        tap = spread.steer(later, 1 + f / 60.0, -1, toScreen, controls);
    ASSERT_TRUE(tap);
    EXPECT_FLOAT_EQ(spread.target()->x, alone->x);
    EXPECT_FLOAT_EQ(spread.target()->y, alone->y);
}
} // namespace
