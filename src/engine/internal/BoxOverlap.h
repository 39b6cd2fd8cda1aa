#pragma once
// Quick answers for the 3D world's box query: does an axis-aligned box overlap a sphere, an
// oriented box, a capsule or some triangles? Each test answers only when the answer is beyond
// doubt and leaves the close calls to the exact contact test: `Overlaps` when the shape reaches
// at least `band` into the box, `Misses` when it stays farther than `reach + band` from it
// (`reach`: how close counts as touching), `Unsure` in between. So a query costs a few
// comparisons for what clearly lies inside or outside, and gives the exact test's answer for the
// rest, whatever the band.
#include "engine/core/Math.h"

#include <span>

/// How a query box stands to a shape.
enum class BoxVerdict { Overlaps, Misses, Unsure };

/// An axis-aligned query box and how the tests judge it.
struct QueryBox {
    Vec3 centre;
    Vec3 half;       ///< half extents, all positive
    float reach = 0; ///< a shape this close (or closer) touches the box
    float band = 0;  ///< the margin of doubt left to the exact test
};

/// A sphere.
BoxVerdict boxVersusSphere(const QueryBox& q, const Vec3& centre, float radius);
/// A box turned by the orthonormal `axes`, with `half` its half extents along them.
BoxVerdict boxVersusBox(const QueryBox& q, const Vec3& centre, const Vec3 (&axes)[3], const Vec3& half);
/// A capsule: the points within `radius` of the segment from `a` to `b`.
BoxVerdict boxVersusCapsule(const QueryBox& q, const Vec3& a, const Vec3& b, float radius);
/// Triangles, three corners each.
BoxVerdict boxVersusTriangles(const QueryBox& q, std::span<const Vec3> corners);
