#include "engine/ui/RectTransform.h"

#include "engine/ui/CanvasWalk.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

#include <cmath>
#include <cstdint>
#include <vector>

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
        r.t = apply(in.t);
        return r;
    }
    std::optional<Affine> inverse() const {
        float det = m00 * m11 - m01 * m10;
        if (!(std::fabs(det) > 1e-12f)) return std::nullopt;
        Affine r;
        r.m00 = m11 / det;
        r.m01 = -m01 / det;
        r.m10 = -m10 / det;
        r.m11 = m00 / det;
        r.t = -r.applyLinear(t);
        return r;
    }
};

Rect pointRect() {
    return {};
}

// An object and the objects above it, with what the layout reads of each, looked up in one walk:
// a layout question costs a walk up the hierarchy, not a walk per level.
class Chain {
public:
    using Link = CanvasWalk::Level;

    explicit Chain(const GameObject& g) {
        for (const GameObject* o = &g; o; o = o->parent()) {
            Link l{o, o->getComponent<RectTransform>(), o->getComponent<Canvas>(), {}, {}, true};
            if (l.canvas) root_ = count_; // the topmost canvas wins
            push(l);
        }
        // Rectangles from the top down: each stretches over its parent's.
        for (size_t i = count_; i-- > 0;) {
            Link& l = at(i);
            if (i == root_) {
                Vec2 s = l.canvas->size();
                l.area = {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
            } else if (!l.rect) {
                l.area = pointRect();
            } else {
                l.area = stretched(parentArea(i), *l.rect);
            }
        }
    }

    /// The rectangle `r` makes of its parent's `p`.
    static Rect stretched(const Rect& p, const RectTransform& r) {
        float w = p.width * (r.anchorMax.x - r.anchorMin.x) + r.sizeDelta.x;
        float h = p.height * (r.anchorMax.y - r.anchorMin.y) + r.sizeDelta.y;
        return {-r.pivot.x * w, -r.pivot.y * h, w, h};
    }

    size_t size() const { return count_; }
    Link& at(size_t i) { return i < kInline ? inline_[i] : more_[i - kInline]; }
    const Link& at(size_t i) const { return i < kInline ? inline_[i] : more_[i - kInline]; }
    /// The object's own link is a root canvas.
    bool rootCanvas(size_t i) const { return i == root_; }
    Rect parentArea(size_t i) const { return i + 1 < count_ ? at(i + 1).area : pointRect(); }

private:
    static constexpr size_t kInline = 16;
    static constexpr size_t kNone = SIZE_MAX;
    void push(const Link& l) {
        if (count_ < kInline)
            inline_[count_] = l;
        else
            more_.push_back(l);
        ++count_;
    }
    Link inline_[kInline];
    std::vector<Link> more_;
    size_t count_ = 0;
    size_t root_ = kNone;
};

// Where the anchors put the pivot in the parent's units (relative to the parent's pivot).
Vec2 anchorReference(const Rect& p, const RectTransform& r) {
    Vec2 lo{p.x + p.width * r.anchorMin.x, p.y + p.height * r.anchorMin.y};
    Vec2 hi{p.x + p.width * r.anchorMax.x, p.y + p.height * r.anchorMax.y};
    return {lo.x + (hi.x - lo.x) * r.pivot.x, lo.y + (hi.y - lo.y) * r.pivot.y};
}

// Link i's own units to its parent's.
Affine toParent(const Chain::Link& l, const Rect& parentArea) {
    const GameObject& g = *l.object;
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
    if (l.rect) a.t += anchorReference(parentArea, *l.rect);
    return a;
}

Affine toParent(const Chain& chain, size_t i) {
    return toParent(chain.at(i), chain.parentArea(i));
}

// A root canvas's units to the screen.
Affine canvasToScreen(const Canvas& c) {
    float k = c.scaleFactor();
    Vec2 centre = c.screenSize() * 0.5f;
    Affine s;
    s.m00 = s.m11 = k;
    s.t = centre;
    return s;
}

void keep(const Affine& a, float (&place)[6]) {
    place[0] = a.m00, place[1] = a.m01, place[2] = a.m10, place[3] = a.m11, place[4] = a.t.x,
    place[5] = a.t.y;
}
Affine kept(const float (&place)[6]) {
    Affine a;
    a.m00 = place[0], a.m01 = place[1], a.m10 = place[2], a.m11 = place[3], a.t = {place[4], place[5]};
    return a;
}

// The chain's object's own units to the screen.
Affine toScreen(const Chain& chain) {
    Affine a;
    for (size_t i = 0; i < chain.size(); ++i) {
        if (chain.rootCanvas(i)) return canvasToScreen(*chain.at(i).canvas).after(a);
        a = toParent(chain, i).after(a);
    }
    return a;
}

Affine toScreen(const GameObject& g) {
    return toScreen(Chain(g));
}
// The area an element takes on the screen, from the screen-to-element transform and its rectangle;
// an element squashed flat takes none.
RectTransform::ScreenArea areaFrom(const std::optional<Affine>& inv, const Rect& rect) {
    RectTransform::ScreenArea a;
    if (!inv) return a;
    a.m00 = inv->m00;
    a.m01 = inv->m01;
    a.m10 = inv->m10;
    a.m11 = inv->m11;
    a.t = inv->t;
    a.rect = rect;
    a.invertible = true;
    return a;
}
} // namespace

const GameObject& CanvasWalk::rootObject() const {
    return root_->gameObject();
}

void CanvasWalk::read(size_t i) const {
    // The rectangles from the top down, as a chain makes them.
    for (size_t k = 0; k <= i; ++k) {
        Level& l = path_[k];
        if (l.read) continue;
        l.read = true;
        l.rect = l.object->getComponent<RectTransform>();
        if (k == 0) {
            Vec2 s = root_->size();
            l.area = {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
            l.canvas = root_;
            keep(canvasToScreen(*root_), l.place);
            continue;
        }
        l.area = l.rect ? Chain::stretched(path_[k - 1].area, *l.rect) : pointRect();
        keep(toParent(l, path_[k - 1].area), l.place);
    }
}

const RectTransform* CanvasWalk::rectAt(size_t i) const {
    read(i);
    return path_[i].rect;
}

RectTransform::ScreenArea CanvasWalk::areaAt(size_t i) const {
    read(i);
    // As a chain composes it: from the element up, each level's place after what is below it.
    Affine m;
    for (size_t k = i; k > 0; --k)
        m = kept(path_[k].place).after(m);
    return areaFrom(kept(path_[0].place).after(m).inverse(), path_[i].area);
}

Canvas* RectTransform::rootCanvasOf(const GameObject& g) {
    Canvas* top = nullptr;
    for (const GameObject* o = &g; o; o = o->parent())
        if (auto c = o->getComponent<Canvas>()) top = c;
    return top;
}

Rect RectTransform::rectOf(const GameObject& g) {
    return Chain(g).at(0).area;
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

void RectTransform::setOffsetMax(Vec2 v) {
    Vec2 d = v - offsetMax();
    sizeDelta += d;
    setAnchoredPosition(anchoredPosition() + Vec2{d.x * pivot.x, d.y * pivot.y});
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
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
    Chain chain(gameObject());
    Affine a = toScreen(chain);
    Rect r = chain.at(0).area;
    Vec2 c[4] = {a.apply(r.min()), a.apply({r.xMax(), r.y}), a.apply(r.max()), a.apply({r.x, r.yMax()})};
    Vec2 lo = c[0], hi = c[0];
    for (auto& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::minMax(lo, hi);
}

Vec2 RectTransform::screenPosition() const {
    return toScreen(gameObject()).apply({0, 0});
}

void RectTransform::setScreenPosition(Vec2 screen) {
    const GameObject& g = gameObject();
    Chain chain(g);
    if (chain.rootCanvas(0)) return; // the canvas is the screen
    Vec2 inParent = screen;
    if (g.parent()) {
        auto inv = toScreen(*g.parent()).inverse();
        if (!inv) return;
        inParent = inv->apply(screen);
    }
    setAnchoredPosition(inParent - anchorReference(chain.parentArea(0), *this));
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
    return screenArea().contains(screen);
}

RectTransform::ScreenArea RectTransform::screenArea() const {
    Chain chain(gameObject());
    return areaFrom(toScreen(chain).inverse(), chain.at(0).area);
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
