#pragma once
// Box2D holds convex polygons of at most eight corners: a 2D collider's outline, which may be
// concave, is cut into such pieces (ear by ear) before it becomes fixtures.
#include <box2d/box2d.h>

#include <vector>

/// Cuts a simple polygon (metres) into convex pieces the solver accepts: welded corners, at most
/// eight corners each, some area. Returns false when the outline could not be cut cleanly.
bool convexPieces(std::vector<b2Vec2> pts, std::vector<std::vector<b2Vec2>>& out);
