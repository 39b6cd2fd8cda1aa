#include "engine/internal/ConvexPieces.h"

#include <algorithm>
#include <cmath>

namespace {
float cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return b2Cross(a - o, b - o);
}

float signedArea(const std::vector<b2Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i)
        a += b2Cross(p[i], p[(i + 1) % p.size()]);
    return a * 0.5f;
}

bool inTriangle(const b2Vec2& p, const b2Vec2& a, const b2Vec2& b, const b2Vec2& c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}
// Ear clipping leaves one triangle per corner but two: neighbours are joined again while the
// join stays convex and within eight corners, so an outline becomes a few fixtures, not many
// (each fixture is one more shape for the broadphase to file and for contacts to test). Pieces
// are counter-clockwise and share corners exactly, as cut from the same outline.
void joinNeighbours(std::vector<std::vector<b2Vec2>>& pieces, float minTurn) {
    auto convex = [&](const std::vector<b2Vec2>& q) {
        size_t n = q.size();
        for (size_t i = 0; i < n; ++i)
            if (cross(q[i], q[(i + 1) % n], q[(i + 2) % n]) <= minTurn) return false;
        return true;
    };
    std::vector<b2Vec2> joined;
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < pieces.size() && !again; ++i)
            for (size_t j = i + 1; j < pieces.size() && !again; ++j) {
                const auto& a = pieces[i];
                const auto& b = pieces[j];
                size_t na = a.size(), nb = b.size();
                if (na + nb - 2 > b2_maxPolygonVertices) continue;
                for (size_t k = 0; k < na && !again; ++k)
                    for (size_t l = 0; l < nb && !again; ++l) {
                        // The edge a[k] -> a[k+1] is b[l+1] -> b[l]: walk a from a[k+1] round to
                        // a[k], then b past the shared edge.
                        if (!(a[k] == b[(l + 1) % nb]) || !(a[(k + 1) % na] == b[l])) continue;
                        joined.clear();
                        for (size_t m = 0; m < na; ++m)
                            joined.push_back(a[(k + 1 + m) % na]);
                        for (size_t m = 2; m < nb; ++m)
                            joined.push_back(b[(l + m) % nb]);
                        if (!convex(joined)) continue;
                        pieces[i] = joined;
                        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
                        again = true;
                    }
            }
    }
}
} // namespace

bool convexPieces(std::vector<b2Vec2> pts, std::vector<std::vector<b2Vec2>>& out) {
    constexpr float kMinArea = 1e-6f;
    const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    std::vector<b2Vec2> p;
    for (const b2Vec2& v : pts) {
        bool unique = true;
        for (const b2Vec2& q : p)
            if (b2DistanceSquared(v, q) < weld * 4) unique = false;
        if (unique) p.push_back(v);
    }
    if (p.size() < 3 || std::fabs(signedArea(p)) < kMinArea) return false;
    if (signedArea(p) < 0) std::reverse(p.begin(), p.end());
    bool convex = true;
    for (size_t i = 0; i < p.size() && convex; ++i)
        if (cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) < 0) convex = false;
    if (convex && p.size() <= b2_maxPolygonVertices) {
        out.push_back(std::move(p));
        return true;
    }
    // Ear clipping.
    bool clean = true;
    while (p.size() > 3) {
        bool cut = false;
        size_t n = p.size();
        for (size_t i = 0; i < n && !cut; ++i) {
            const b2Vec2& a = p[(i + n - 1) % n];
            const b2Vec2& b = p[i];
            const b2Vec2& c = p[(i + 1) % n];
            float turn = cross(a, b, c);
            if (std::fabs(turn) < 2 * kMinArea) { // a corner on a straight edge: drop it
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                cut = true;
                break;
            }
            if (turn < 0) continue; // reflex corner
            bool empty = true;
            for (size_t j = 0; j < n && empty; ++j) {
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
                if (inTriangle(p[j], a, b, c)) empty = false;
            }
            if (!empty) continue;
            out.push_back({a, b, c});
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
            cut = true;
        }
        if (!cut) { // not a simple polygon: keep what was cut so far
            clean = false;
            break;
        }
    }
    if (p.size() == 3 && std::fabs(signedArea(p)) >= kMinArea) out.push_back(p);
    std::erase_if(out, [](const std::vector<b2Vec2>& t) { return std::fabs(signedArea(t)) < kMinArea; });
    joinNeighbours(out, 2 * kMinArea);
    return clean && !out.empty();
}
