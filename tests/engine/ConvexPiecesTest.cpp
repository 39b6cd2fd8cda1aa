// Outlines of 2D colliders cut into the convex pieces the solver holds: every piece convex with
// at most eight corners, the pieces covering the outline exactly, and few of them (a concave
// outline of ten corners is a handful of fixtures, not eight triangles).
#include "engine/internal/ConvexPieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

float area(const std::vector<b2Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i)
        a += b2Cross(p[i], p[(i + 1) % p.size()]);
    return a * 0.5f;
}

bool convex(const std::vector<b2Vec2>& p) {
    for (size_t i = 0; i < p.size(); ++i)
        if (b2Cross(p[(i + 1) % p.size()] - p[i], p[(i + 2) % p.size()] - p[i]) <= 0) return false;
    return true;
}

struct Outline {
    std::string name;
    std::vector<b2Vec2> points;
    size_t mostPieces;
};

TEST(ConvexPieces, OutlinesBecomeAFewConvexPiecesThatCoverThemExactly) {
    const std::vector<Outline> outlines = {
        {"an L", {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}}, 2},
        // The copters' hull as the duel draws it (in metres): notched under the tail.
        {"a copter",
         {{-3.93f, -1.33f},
          {-2, -1.93f},
          {3.33f, -1.93f},
          {4.67f, -0.67f},
          {4.6f, 0.67f},
          {3.2f, 1.47f},
          {-1.33f, 1.53f},
          {-2.87f, 0.67f},
          {-4.67f, 0.33f},
          {-4.67f, -0.4f}},
         3},
        {"a convex ten-gon, clockwise", {}, 2},
        {"a comb of three teeth",
         {{0, 0}, {7, 0}, {7, 3}, {6, 3}, {6, 1}, {4, 1}, {4, 3}, {3, 3}, {3, 1}, {1, 1}, {1, 3}, {0, 3}},
         6}, // ten triangles joined greedily (four would do)
    };
    for (Outline o : outlines) {
        if (o.points.empty())
            for (int i = 0; i < 10; ++i) {
                float a = -static_cast<float>(i) * 2 * 3.14159265f / 10;
                o.points.push_back({3 * std::cos(a), 3 * std::sin(a)});
            }
        std::vector<std::vector<b2Vec2>> pieces;
        ASSERT_TRUE(convexPieces(o.points, pieces)) << o.name;
        float covered = 0;
        for (const auto& p : pieces) {
            EXPECT_TRUE(convex(p)) << o.name;
            EXPECT_LE(p.size(), static_cast<size_t>(b2_maxPolygonVertices)) << o.name;
            covered += area(p);
        }
        EXPECT_NEAR(covered, std::fabs(area(o.points)), 1e-4f * std::fabs(area(o.points))) << o.name;
        EXPECT_LE(pieces.size(), o.mostPieces) << o.name;
    }
}

} // namespace
