#include "engine/ScrollRect.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/ScreenInterface.h"
#include "engine/internal/BoundCall.h"

#include <cmath>

// Out of line: the bound calls are the engine's own type.
ScrollRect::ScrollRect() = default;
ScrollRect::ScrollRect(const ScrollRect& o) = default;
ScrollRect::~ScrollRect() = default;

namespace {
float axisOf(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
constexpr float kSlack = 1e-3f; // screen pixels: layout arithmetic is not exact
} // namespace

RectTransform* ScrollRect::view() const {
    if (RectTransform* v = viewport.get()) return v;
    return gameObject().getComponent<RectTransform>();
}

Vec2 ScrollRect::normalizedPosition() const {
    RectTransform* v = view();
    RectTransform* c = content.get();
    if (!v || !c) return {};
    Rect vr = v->screenRect(), cr = c->screenRect();
    float out[2];
    for (int axis = 0; axis < 2; ++axis) {
        float vMin = axisOf(vr.min(), axis), cMin = axisOf(cr.min(), axis);
        float hidden = axisOf(cr.size(), axis) - axisOf(vr.size(), axis);
        if (hidden <= kSlack)
            out[axis] = vMin > cMin + kSlack ? 1.0f : 0.0f;
        else
            out[axis] = (vMin - cMin) / hidden;
    }
    return {out[0], out[1]};
}

void ScrollRect::moveContentOnScreen(Vec2 d) {
    RectTransform* c = content.get();
    if (!c) return;
    Vec2 local = d;
    if (GameObject* parent = c->gameObject().parent()) {
        Vec2 p0 = c->screenPosition();
        auto a = RectTransform::screenToObject(*parent, p0);
        auto b = RectTransform::screenToObject(*parent, p0 + d);
        if (!a || !b) return;
        local = *b - *a;
    }
    c->setAnchoredPosition(c->anchoredPosition() + local);
}

void ScrollRect::setAxis(int axis, float value) {
    RectTransform* v = view();
    RectTransform* c = content.get();
    if (!v || !c) return;
    Rect vr = v->screenRect(), cr = c->screenRect();
    float hidden = axisOf(cr.size(), axis) - axisOf(vr.size(), axis);
    if (hidden <= kSlack) return;
    float target = axisOf(vr.min(), axis) - clamp01(value) * hidden;
    float delta = target - axisOf(cr.min(), axis);
    moveContentOnScreen(axis == 0 ? Vec2{delta, 0} : Vec2{0, delta});
}

void ScrollRect::setNormalizedPosition(Vec2 p) {
    if (!hasBaseline_) checkChanged();
    setAxis(0, p.x);
    setAxis(1, p.y);
    checkChanged();
}

void ScrollRect::setVerticalNormalizedPosition(float v) {
    setNormalizedPosition({normalizedPosition().x, v});
}

void ScrollRect::setHorizontalNormalizedPosition(float v) {
    setNormalizedPosition({v, normalizedPosition().y});
}

void ScrollRect::dragBy(Vec2 d) {
    RectTransform* v = view();
    RectTransform* c = content.get();
    if (!v || !c) return;
    if (!hasBaseline_) checkChanged();
    Rect vr = v->screenRect(), cr = c->screenRect();
    Vec2 n = normalizedPosition();
    bool on[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = axisOf(cr.size(), axis) - axisOf(vr.size(), axis);
        if (!on[axis] || hidden <= kSlack) continue;
        // Content dragged up shows what lies lower: the view moves towards the bottom end.
        setAxis(axis, clamp01(axisOf(n, axis) - axisOf(d, axis) / hidden));
    }
    checkChanged();
}

void ScrollRect::checkChanged() {
    Vec2 n = normalizedPosition();
    if (!hasBaseline_) {
        last_ = n;
        hasBaseline_ = true;
        return;
    }
    if (std::fabs(n.x - last_.x) < 1e-5f && std::fabs(n.y - last_.y) < 1e-5f) return;
    last_ = n;
    Ref<ScrollRect> self(this);
    invokeAll(onValueChanged, gameObject());
    if (self) valueChangedListeners.notify(n);
}

void ScrollRect::describe(Describe<ScrollRect>& d) {
    d.name("ScrollRect")
        .field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("dragThreshold", &ScrollRect::dragThreshold)
        .field("onValueChanged", &ScrollRect::onValueChanged);
}

void ScrollRect::onEnable() {
    hasBaseline_ = false;
    scene().screen().track(this);
}

void ScrollRect::onDisable() {
    scene().screen().untrack(this);
}
