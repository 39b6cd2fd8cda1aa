#include "engine/ui/ScrollRect.h"

#include "engine/internal/BoundCall.h"
#include "engine/platform/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenInterface.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Out of line: the bound calls are the engine's own type.
ScrollRect::ScrollRect() = default;
ScrollRect::ScrollRect(const ScrollRect& o) = default;
ScrollRect::~ScrollRect() = default;

namespace {
float axisOf(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
constexpr float kSlack = 1e-3f;      // screen pixels: layout arithmetic is not exact
constexpr float kFlingWindow = 0.1f; // seconds of a drag that give a fling its speed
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
        else if (vMin - cMin <= kSlack) // at an end: exactly 0 or 1, whatever the rounding
            out[axis] = 0;
        else if (vMin - cMin >= hidden - kSlack)
            out[axis] = 1;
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

void ScrollRect::moveBy(Vec2 d, bool stopAtEnds) {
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
        float want = axisOf(n, axis) - axisOf(d, axis) / hidden;
        setAxis(axis, clamp01(want));
        if (stopAtEnds && (want < 0 || want > 1))
            (axis == 0 ? velocity_.x : velocity_.y) = 0; // a glide stops at an end
    }
}

void ScrollRect::dragBy(Vec2 d) {
    dragStep_ += d;
    moveBy(d, false);
    checkChanged();
}

void ScrollRect::beginDrag() {
    dragging_ = true;
    dragStep_ = {};
    velocity_ = {};
    samples_.clear();
    dragBegun_ = true;
}

void ScrollRect::endDrag() {
    dragging_ = false;
    if (!inertia) velocity_ = {};
}

float ScrollRect::pixelsPerUnit(int axis) const {
    RectTransform* c = content.get();
    if (!c) return 1;
    float units = axisOf(c->size(), axis), pixels = axisOf(c->screenRect().size(), axis);
    return units > kSlack && pixels > kSlack ? pixels / units : 1;
}

// A wheel notch or a key: with inertia a glide that covers the distance, else a jump.
void ScrollRect::push(Vec2 d) {
    if (!inertia) {
        moveBy(d, false);
        return;
    }
    // A glide starting at speed v and slowing by the rate r each second covers v / -ln(r).
    float decay = -std::log(std::clamp(decelerationRate, 1e-4f, 0.999f));
    velocity_ += d * decay;
}

void ScrollRect::scrollWheel(Vec2 notches) {
    // A notch away from the player shows what lies above: the content moves down.
    push({horizontal ? notches.x * scrollSensitivity * pixelsPerUnit(0) : 0,
          vertical ? -notches.y * scrollSensitivity * pixelsPerUnit(1) : 0});
}

void ScrollRect::keys(const Input& in, float dt) {
    if (!arrowKeys || !vertical) return;
    RectTransform* v = view();
    float page = v ? v->screenRect().height * 0.9f : 0;
    float step = scrollSensitivity * pixelsPerUnit(1);
    if (in.getKeyDown("home")) {
        velocity_ = {};
        setVerticalNormalizedPosition(1);
    } else if (in.getKeyDown("end")) {
        velocity_ = {};
        setVerticalNormalizedPosition(0);
    }
    if (in.getKeyDown("pageup")) push({0, -page});
    if (in.getKeyDown("pagedown")) push({0, page});
    // An arrow moves one step when pressed and, held, a step every tenth of a second.
    int dir = in.getKey("down") ? 1 : (in.getKey("up") ? -1 : 0);
    if (dir == 0) return;
    constexpr float kDelay = 0.35f, kRepeat = 0.1f;
    int steps = 0;
    if (in.getKeyDown(dir > 0 ? "down" : "up")) {
        keyHeld_ = 0;
        repeatAt_ = kDelay;
        steps = 1;
    } else {
        keyHeld_ += dt;
        for (; keyHeld_ >= repeatAt_; repeatAt_ += kRepeat)
            ++steps;
    }
    if (steps > 0) push({0, static_cast<float>(dir * steps) * step});
}

void ScrollRect::tick(const Input& in, float dt) {
    if (dt <= 0) return;
    keys(in, dt);
    if (dragging_) {
        // The fling's speed is the finger's over its last tenth of a second, so a finger that
        // holds still before it lifts throws nothing. The frame the drag began in shows none
        // of the finger's movement (it went to passing the threshold) and is left out.
        if (!std::exchange(dragBegun_, false)) samples_.push_back({dragStep_, dt});
        dragStep_ = {};
        float span = 0;
        Vec2 moved;
        size_t keep = 0;
        for (size_t i = samples_.size(); i-- > 0 && span < kFlingWindow; ++keep) {
            span += samples_[i].dt;
            moved += samples_[i].moved;
        }
        samples_.erase(samples_.begin(), samples_.end() - static_cast<std::ptrdiff_t>(keep));
        velocity_ = span > 0 ? moved * (1 / span) : Vec2{};
        return;
    }
    if (std::fabs(velocity_.x) < 1 && std::fabs(velocity_.y) < 1) {
        velocity_ = {};
        return;
    }
    moveBy(velocity_ * dt, true);
    velocity_ = velocity_ * std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
}

void ScrollRect::checkChanged() {
    Vec2 n = normalizedPosition();
    if (!hasBaseline_) {
        last_ = n;
        hasBaseline_ = true;
        return;
    }
    // A step too small to tell is no change, but arriving at an end always is one.
    auto same = [](float a, float b) {
        bool end = a == 0 || a == 1 || b == 0 || b == 1;
        return end ? a == b : std::fabs(a - b) < 1e-5f;
    };
    if (same(n.x, last_.x) && same(n.y, last_.y)) return;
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
        .field("inertia", &ScrollRect::inertia)
        .field("decelerationRate", &ScrollRect::decelerationRate)
        .field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .field("arrowKeys", &ScrollRect::arrowKeys)
        .field("onValueChanged", &ScrollRect::onValueChanged);
}

void ScrollRect::onEnable() {
    hasBaseline_ = false;
    dragging_ = false;
    velocity_ = {};
    scene().screen().track(this);
}

void ScrollRect::onDisable() {
    scene().screen().untrack(this);
}
