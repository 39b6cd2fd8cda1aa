#include "engine/RectTransform.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"

#include <cmath>

namespace {
// p' = M p + t in 2D: an element's own units to its parent's, or to the screen.
struct Affine {
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1;
    Vec2 t;
    Vec2 apply(Vec2 p) const { return {m00 * p.x + m01 * p.y + t.x, m10 * p.x + m11 * p.y + t.y}; }
    Vec2 applyLinear(Vec2 v) const { return {m00 * v.x + m01 * v.y, m10 * v.x + m11 * v.y}; }
    // This after `inner`.
    Affine after(const Affine& in) const {
        Affine r;
        r.m00 = m00 * in.m00 + m01 * in.m10;
        r.m01 = m00 * in.m01 + m01 * in.m11;
        r.m10 = m10 * in.m00 + m11 * in.m10;
        r.m11 = m10 * in.m01 + m11 * in.m11;
        // The inner offset goes through this map too, which adds this map's own offset to it.
        r.t = apply(in.t);
        return r;
    }
    std::optional<Affine> inverse() const {
        float det = m00 * m11 - m01 * m10;
        // Written as a negated comparison so that a NaN determinant is refused along with one near
        // zero.
        if (!(std::fabs(det) > 1e-12f)) return std::nullopt;
        Affine r;
        r.m00 = m11 / det;
        r.m01 = -m01 / det;
        r.m10 = -m10 / det;
        r.m11 = m00 / det;
        // Solving p' = M p + t for p gives the inverse of M applied to p' - t, so the new offset
        // is minus that inverse applied to t.
        r.t = -r.applyLinear(t);
        return r;
    }
};

bool isRootCanvas(const GameObject& g) {
    return g.getComponent<Canvas>() && RectTransform::rootCanvasOf(g) == g.getComponent<Canvas>();
}

// A rectangle without size at the origin, used for a plain object and for the missing parent of
// the topmost one. Anchors have no effect on it.
Rect pointRect() {
    return {};
}

// Where the anchors put the pivot in the parent's units (relative to the parent's pivot).
Vec2 anchorReference(const GameObject& g, const RectTransform& r) {
    Rect p = g.parent() ? RectTransform::rectOf(*g.parent()) : pointRect();
    Vec2 lo{p.x + p.width * r.anchorMin.x, p.y + p.height * r.anchorMin.y};
    Vec2 hi{p.x + p.width * r.anchorMax.x, p.y + p.height * r.anchorMax.y};
    return {lo.x + (hi.x - lo.x) * r.pivot.x, lo.y + (hi.y - lo.y) * r.pivot.y};
}

// The object's own units to its parent's.
Affine toParent(const GameObject& g) {
    Quat q = g.localRotation();
    Vec3 s = g.localScale();
    Vec3 ax = q * Vec3{s.x, 0, 0};
    Vec3 ay = q * Vec3{0, s.y, 0};
    Affine a;
    a.m00 = ax.x;
    a.m10 = ax.y;
    a.m01 = ay.x;
    a.m11 = ay.y;
    Vec3 lp = g.localPosition();
    a.t = {lp.x, lp.y};
    if (auto r = g.getComponent<RectTransform>()) a.t += anchorReference(g, *r);
    return a;
}

// The object's own units to the screen.
Affine toScreen(const GameObject& g) {
    Affine a;
    for (const GameObject* o = &g; o; o = o->parent()) {
        if (isRootCanvas(*o)) {
            const Canvas& c = *o->getComponent<Canvas>();
            float k = c.scaleFactor();
            Vec2 centre = c.screenSize() * 0.5f;
            Affine s;
            s.m00 = s.m11 = k;
            s.t = centre;
            return s.after(a);
        }
        a = toParent(*o).after(a);
    }
    return a;
}
} // namespace

Canvas* RectTransform::rootCanvasOf(const GameObject& g) {
    Canvas* top = nullptr;
    for (const GameObject* o = &g; o; o = o->parent())
        if (auto c = o->getComponent<Canvas>()) top = c;
    return top;
}

Rect RectTransform::rectOf(const GameObject& g) {
    if (isRootCanvas(g)) {
        Vec2 s = g.getComponent<Canvas>()->size();
        return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
    }
    auto r = g.getComponent<RectTransform>();
    if (!r) return pointRect();
    Rect p = g.parent() ? rectOf(*g.parent()) : pointRect();
    float w = p.width * (r->anchorMax.x - r->anchorMin.x) + r->sizeDelta.x;
    float h = p.height * (r->anchorMax.y - r->anchorMin.y) + r->sizeDelta.y;
    return {-r->pivot.x * w, -r->pivot.y * h, w, h};
}

Vec2 RectTransform::objectToScreen(const GameObject& g, Vec2 local) {
    return toScreen(g).apply(local);
}

std::optional<Vec2> RectTransform::screenToObject(const GameObject& g, Vec2 screen) {
    auto inv = toScreen(g).inverse();
    if (!inv) return std::nullopt;
    return inv->apply(screen);
}

Vec2 RectTransform::anchoredPosition() const {
    Vec3 p = gameObject().localPosition();
    return {p.x, p.y};
}

void RectTransform::setAnchoredPosition(Vec2 p) {
    Vec3 l = gameObject().localPosition();
    // The depth is kept; anchored positions are about x and y only.
    gameObject().setLocalPosition({p.x, p.y, l.z});
}

Vec2 RectTransform::offsetMin() const {
    Vec2 a = anchoredPosition();
    return {a.x - sizeDelta.x * pivot.x, a.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
    Vec2 a = anchoredPosition();
    return {a.x + sizeDelta.x * (1 - pivot.x), a.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::setOffsetMin(Vec2 v) {
    Vec2 d = v - offsetMin();
    sizeDelta -= d;
    setAnchoredPosition(anchoredPosition() + Vec2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)});
}

// The mirror case: the size grows by the difference and the pivot moves by its own share of it, so
// offsetMin stays.
void RectTransform::setOffsetMax(Vec2 v) {
    Vec2 d = v - offsetMax();
    sizeDelta += d;
    setAnchoredPosition(anchoredPosition() + Vec2{d.x * pivot.x, d.y * pivot.y});
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
    // Solves the width formula of `stretched` for sizeDelta: under a parent 200 wide with anchors
    // 0 and 1, a size of 150 needs a sizeDelta of -50. A later change of the parent or the anchors
    // changes the size again.
    Rect p = gameObject().parent() ? rectOf(*gameObject().parent()) : pointRect();
    if (axis == Axis::Horizontal)
        sizeDelta.x = size - p.width * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - p.height * (anchorMax.y - anchorMin.y);
}

Rect RectTransform::rect() const {
    return rectOf(gameObject());
}

Rect RectTransform::screenRect() const {
    Affine a = toScreen(gameObject());
    Rect r = rect();
    Vec2 c[4] = {a.apply(r.min()), a.apply({r.xMax(), r.y}), a.apply(r.max()), a.apply({r.x, r.yMax()})};
    Vec2 lo = c[0], hi = c[0];
    for (auto& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::minMax(lo, hi);
}

Vec2 RectTransform::screenPosition() const {
    // The pivot is the origin of the element's own units.
    return toScreen(gameObject()).apply({0, 0});
}

void RectTransform::setScreenPosition(Vec2 screen) {
    const GameObject& g = gameObject();
    if (isRootCanvas(g)) return; // the canvas is the screen
    Vec2 inParent = screen;
    if (g.parent()) {
        auto inv = toScreen(*g.parent()).inverse();
        if (!inv) return;
        inParent = inv->apply(screen);
    }
    setAnchoredPosition(inParent - anchorReference(g, *this));
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
    auto p = screenToLocal(screen);
    return p && rect().contains(*p);
}

Vec2 RectTransform::localToScreen(Vec2 local) const {
    return objectToScreen(gameObject(), local);
}

std::optional<Vec2> RectTransform::screenToLocal(Vec2 screen) const {
    return screenToObject(gameObject(), screen);
}

Canvas* RectTransform::canvas() const {
    return rootCanvasOf(gameObject());
}

void RectTransform::describe(Describe<RectTransform>& d) {
    d.name("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("sizeDelta", &RectTransform::sizeDelta);
}
