#include "engine/internal/BoxOverlap.h"

#include <algorithm>
#include <cmath>

namespace {
float at(const Vec3& v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

// The box grown (or shrunk, for a negative `by`) by `by` on every side; an axis-aligned box grown
// by d holds every point within d of the box.
Vec3 grown(const Vec3& half, float by) {
    return {half.x + by, half.y + by, half.z + by};
}

bool positive(const Vec3& half) {
    return half.x > 0 && half.y > 0 && half.z > 0;
}

// A point inside the box `half` about the origin.
bool inside(const Vec3& p, const Vec3& half) {
    return std::fabs(p.x) <= half.x && std::fabs(p.y) <= half.y && std::fabs(p.z) <= half.z;
}

// How far a point lies from the box `half` about the origin (0 inside).
float distanceOutside(const Vec3& p, const Vec3& half) {
    Vec3 d{std::max(std::fabs(p.x) - half.x, 0.0f), std::max(std::fabs(p.y) - half.y, 0.0f),
           std::max(std::fabs(p.z) - half.z, 0.0f)};
    return d.length();
}

// The segment from a to b meets the box `half` about the origin (slabs, one axis at a time).
bool segmentMeets(const Vec3& a, const Vec3& b, const Vec3& half) {
    float t0 = 0, t1 = 1;
    Vec3 d = b - a;
    for (int i = 0; i < 3; ++i) {
        float p = at(a, i), v = at(d, i), h = at(half, i);
        if (std::fabs(v) < 1e-12f) {
            if (p < -h || p > h) return false;
            continue;
        }
        float lo = (-h - p) / v, hi = (h - p) / v;
        if (lo > hi) std::swap(lo, hi);
        t0 = std::max(t0, lo);
        t1 = std::min(t1, hi);
        if (t0 > t1) return false;
    }
    return true;
}

// Triangle (corners relative to the box's centre) against the box `half` by separating axes:
// the box's three, the triangle's normal and the nine edge crossings.
bool triangleMeets(const Vec3& v0, const Vec3& v1, const Vec3& v2, const Vec3& half) {
    const Vec3 e[3] = {v1 - v0, v2 - v1, v0 - v2};
    auto separated = [&](const Vec3& axis) {
        float p0 = Vec3::dot(v0, axis), p1 = Vec3::dot(v1, axis), p2 = Vec3::dot(v2, axis);
        float r = half.x * std::fabs(axis.x) + half.y * std::fabs(axis.y) + half.z * std::fabs(axis.z);
        return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
    };
    for (const Vec3& edge : e)
        for (const Vec3& boxAxis : {Vec3::right(), Vec3::up(), Vec3::forward()})
            if (separated(Vec3::cross(edge, boxAxis))) return false;
    for (const Vec3& boxAxis : {Vec3::right(), Vec3::up(), Vec3::forward()})
        if (separated(boxAxis)) return false;
    return !separated(Vec3::cross(e[0], e[1]));
}
} // namespace

BoxVerdict boxVersusSphere(const QueryBox& q, const Vec3& centre, float radius) {
    Vec3 p = centre - q.centre;
    float gap = distanceOutside(p, q.half) - radius; // below 0: how deep it reaches in
    Vec3 core = grown(q.half, -q.band);
    if ((positive(core) && inside(p, core)) || gap <= -q.band) return BoxVerdict::Overlaps;
    if (gap >= q.reach + q.band) return BoxVerdict::Misses;
    return BoxVerdict::Unsure;
}

BoxVerdict boxVersusBox(const QueryBox& q, const Vec3& centre, const Vec3 (&axes)[3], const Vec3& half) {
    Vec3 t = centre - q.centre;
    // One of its corners (or its centre) deep inside: it overlaps.
    Vec3 core = grown(q.half, -q.band);
    if (positive(core)) {
        if (inside(t, core)) return BoxVerdict::Overlaps;
        for (int k = 0; k < 8; ++k) {
            Vec3 c = t + axes[0] * (k & 1 ? half.x : -half.x) + axes[1] * (k & 2 ? half.y : -half.y) +
                     axes[2] * (k & 4 ? half.z : -half.z);
            if (inside(c, core)) return BoxVerdict::Overlaps;
        }
    }
    // Separated from the grown query box along one of the fifteen axes: it misses. The rotation's
    // magnitudes are padded, so that nearly parallel edges never show a separation that is not.
    Vec3 a = grown(q.half, q.reach + q.band);
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = at(axes[j], i);
            absR[i][j] = std::fabs(r[i][j]) + 1e-5f;
        }
    const float ta[3] = {t.x, t.y, t.z};
    const float ha[3] = {a.x, a.y, a.z};
    const float hb[3] = {half.x, half.y, half.z};
    for (int i = 0; i < 3; ++i)
        if (std::fabs(ta[i]) > ha[i] + hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2])
            return BoxVerdict::Misses;
    for (int j = 0; j < 3; ++j) {
        float tb = ta[0] * r[0][j] + ta[1] * r[1][j] + ta[2] * r[2][j];
        if (std::fabs(tb) > ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j] + hb[j])
            return BoxVerdict::Misses;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            float d = ta[i2] * r[i1][j] - ta[i1] * r[i2][j];
            if (std::fabs(d) > ra + rb) return BoxVerdict::Misses;
        }
    return BoxVerdict::Unsure;
}

BoxVerdict boxVersusCapsule(const QueryBox& q, const Vec3& a, const Vec3& b, float radius) {
    Vec3 pa = a - q.centre, pb = b - q.centre;
    Vec3 core = grown(q.half, -q.band);
    if (positive(core) && segmentMeets(pa, pb, core)) return BoxVerdict::Overlaps;
    for (const Vec3& end : {pa, pb})
        if (distanceOutside(end, q.half) - radius <= -q.band) return BoxVerdict::Overlaps;
    if (!segmentMeets(pa, pb, grown(q.half, radius + q.reach + q.band))) return BoxVerdict::Misses;
    return BoxVerdict::Unsure;
}

BoxVerdict boxVersusTriangles(const QueryBox& q, std::span<const Vec3> corners) {
    Vec3 core = grown(q.half, -q.band);
    Vec3 outer = grown(q.half, q.reach + q.band);
    bool allMiss = true;
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        Vec3 v0 = corners[i] - q.centre, v1 = corners[i + 1] - q.centre, v2 = corners[i + 2] - q.centre;
        if (positive(core) && triangleMeets(v0, v1, v2, core)) return BoxVerdict::Overlaps;
        if (allMiss && triangleMeets(v0, v1, v2, outer)) allMiss = false;
    }
    return allMiss ? BoxVerdict::Misses : BoxVerdict::Unsure;
}
